# The toolkit's link units and the arrows between them. Layers point down: a unit includes
# and links only the units in its USES row, which are all below it, and the configuration
# stops when a source includes a header of any other unit.
#
#   zqut (app/)                                       the framework
#   window (window/, FLTK)   audio (audio/, OpenAL, ALUT, vorbisfile, vorbis, ogg)
#   render (render/, GL, GLU)
#   pick (pick/)
#   imagefiles (image/ files, libpng, libjpeg)
#   core (math/, model/, shape/, scene/, image/Image)  platform (platform/, X11, evdev)
#   base (window/Report, window/Print)                the error facility, needing nothing
#
# math, model, shape and scene make one unit: a model holds a shape, a material and colours,
# a shape carries a palette of materials and IDs from the model tree's allocators, a scene
# lists models; they include each other as they are designed. An image's pixels belong with
# them, since a texture face set holds an image; its file members (readFile, writeFile and the
# PNG, JPEG and BMP codecs) are defined in the unit above, so that only a program that reads
# or writes image files links libpng and libjpeg. The include check cannot see that split (the
# header is the core's); a shared build with -Wl,--no-undefined does. The error facility lives
# in window/ with its windows, but its core is the unit every other one reports through; the
# window unit plugs its FLTK windows into it.

# zq_add_unit(<target> SOURCES <globs...> [EXCLUDE <files...>] [USES <targets...>]
#             [PUBLIC <libraries...>] [PRIVATE <libraries...>])
function(zq_add_unit target)
  cmake_parse_arguments(arg "" "" "SOURCES;EXCLUDE;USES;PUBLIC;PRIVATE" ${ARGN})
  set(globs "")
  foreach(glob ${arg_SOURCES})
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${glob})
  endforeach()
  file(GLOB files CONFIGURE_DEPENDS ${globs})
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM files ${PROJECT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${target} ${files})
  string(REGEX REPLACE "^zq_" "" export_name ${target})
  add_library(zq::${export_name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zq>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PUBLIC ${arg_USES} ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY zq_units ${target})
  set_property(GLOBAL PROPERTY zq_unit_files_${target} ${files})
  set_property(GLOBAL PROPERTY zq_unit_uses_${target} ${arg_USES})
endfunction()

# The unit a header of the tree belongs to, or "" for one outside the toolkit's folders.
function(zq_unit_of header result)
  set(unit "")
  get_property(units GLOBAL PROPERTY zq_units)
  foreach(candidate ${units})
    get_property(files GLOBAL PROPERTY zq_unit_files_${candidate})
    if(${PROJECT_SOURCE_DIR}/${header} IN_LIST files)
      set(unit ${candidate})
    endif()
  endforeach()
  set(${result} ${unit} PARENT_SCOPE)
endfunction()

# Fails the configuration on an include of a header that belongs to a unit outside the
# including unit's USES row (a header that does not exist is the compiler's business).
function(zq_check_layers)
  get_property(units GLOBAL PROPERTY zq_units)
  foreach(unit ${units})
    get_property(files GLOBAL PROPERTY zq_unit_files_${unit})
    get_property(uses GLOBAL PROPERTY zq_unit_uses_${unit})
    foreach(file ${files})
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
      foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
        zq_unit_of(${header} owner)
        if(owner AND NOT owner STREQUAL unit AND NOT owner IN_LIST uses)
          file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${file})
          message(FATAL_ERROR
            "${where} (unit ${unit}) includes \"${header}\" of unit ${owner}, which ${unit} "
            "may not use: layers point down. ${unit} uses: ${uses}. The table of units and "
            "their arrows is cmake/zqUnits.cmake.")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
