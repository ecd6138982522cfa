# Installs the libraries, their public headers under include/zq/<folder>/ (so that a user
# writes "math/Vector.h" as the toolkit itself does), the CMake package zq with its targets
# under zq::, and zq.pc and zqut.pc for pkg-config. Headers in internal/ folders stay behind.
include(CMakePackageConfigHelpers)

set(zq_install_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/zq)

install(TARGETS ${zq_installed_targets}
  EXPORT zqTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT zqTargets NAMESPACE zq:: DESTINATION ${zq_install_cmakedir})

foreach(folder ${zq_installed_folders})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zq/${folder}
    FILES_MATCHING PATTERN "*.h"
    PATTERN internal EXCLUDE)
endforeach()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zqConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zqConfig.cmake
  INSTALL_DESTINATION ${zq_install_cmakedir}
  PATH_VARS ZQ_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zqConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/zqConfig.cmake
  ${PROJECT_BINARY_DIR}/zqConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/zqDependencies.cmake
  DESTINATION ${zq_install_cmakedir})

# pkg-config: the prefix found from the file's own place, so that the package can be moved;
# a static library needs its dependencies on every link, a shared one only its own.
file(RELATIVE_PATH zq_pc_prefix_from_pcfiledir
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" zq_pc_prefix_from_pcfiledir "${zq_pc_prefix_from_pcfiledir}")
set(zq_pc_libs "-L\${libdir}")
foreach(target ${zq_toolkit_link_order})
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  string(APPEND zq_pc_libs " -l${output_name}")
endforeach()
set(zq_pc_requires "gl glu openal freealut vorbisfile vorbis ogg x11 libpng libjpeg")
set(zq_pc_fltk "-lfltk_gl -lfltk")
if(BUILD_SHARED_LIBS)
  set(zq_pc_link "Requires.private: ${zq_pc_requires}\nLibs: ${zq_pc_libs}\nLibs.private: ${zq_pc_fltk}")
else()
  set(zq_pc_link "Requires: ${zq_pc_requires}\nLibs: ${zq_pc_libs} ${zq_pc_fltk}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/zq.pc.in ${PROJECT_BINARY_DIR}/zq.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zqut.pc.in ${PROJECT_BINARY_DIR}/zqut.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zq.pc ${PROJECT_BINARY_DIR}/zqut.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The game, with its sound files in the data folder where it looks for them.
if(ZQ_BUILD_GAME)
  install(TARGETS game RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${game_sounds_root}/BGM/stage_01.ogg DESTINATION ${ZQ_INSTALL_DATADIR}/BGM)
  install(FILES ${game_sounds_root}/drum/BDTIGHT2.wav ${game_sounds_root}/drum/SDCRKRM.wav
    DESTINATION ${ZQ_INSTALL_DATADIR}/drum)
  install(FILES ${game_sounds_root}/SE/iPhone.wav DESTINATION ${ZQ_INSTALL_DATADIR}/SE)
endif()
