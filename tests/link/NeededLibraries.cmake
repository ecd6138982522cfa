# Fails when the program, or any library it loads, needs one of the FORBIDDEN libraries.
# cmake -DPROGRAM=<path> -DFORBIDDEN=<regex> -P NeededLibraries.cmake
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n\t ]*(${FORBIDDEN})[^\n\t ]*" found "${loaded}")
if(found)
  message(FATAL_ERROR "${PROGRAM} loads ${found}:\n${loaded}")
endif()
message(STATUS "${PROGRAM} loads none of ${FORBIDDEN}")
