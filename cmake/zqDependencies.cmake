# The libraries the toolkit stands on, found the same way by its own build and, through
# zqConfig.cmake, by a project that uses an installed toolkit. There zq_find is
# find_dependency, and a library that is missing makes the package not found instead of
# stopping the configuration.
if(NOT COMMAND zq_find)
  macro(zq_find)
    find_package(${ARGV} REQUIRED)
  endmacro()
endif()

# FLTK through CMake's find module: Debian's FLTK CMake config pulls X libraries that are not
# installed.
set(OpenGL_GL_PREFERENCE LEGACY)
zq_find(OpenGL COMPONENTS OpenGL)
zq_find(FLTK)
zq_find(OpenAL)
zq_find(X11)
zq_find(PNG)
zq_find(JPEG)
zq_find(PkgConfig)
# CMake has no find module for ALUT; pkg-config knows it and vorbisfile. The Ogg players
# read the pages and headers themselves (libvorbis, libogg) before libvorbisfile has the file.
pkg_check_modules(ALUT QUIET IMPORTED_TARGET freealut)
pkg_check_modules(VORBISFILE QUIET IMPORTED_TARGET vorbisfile>=1.3.7)
pkg_check_modules(VORBIS QUIET IMPORTED_TARGET vorbis ogg)
foreach(module ALUT VORBISFILE VORBIS)
  if(NOT ${module}_FOUND)
    set(zq_missing_module
      "pkg-config finds no ${module} (freealut, vorbisfile >= 1.3.7, vorbis, ogg)")
    if(COMMAND find_dependency)
      set(zq_FOUND FALSE)
      set(zq_NOT_FOUND_MESSAGE "${zq_missing_module}")
      return()
    endif()
    message(FATAL_ERROR "${zq_missing_module}")
  endif()
endforeach()

# The find module gives variables only; one target carries them, so that the exported
# targets name FLTK the same way wherever the package is used.
if(NOT TARGET zq::FLTK)
  add_library(zq::FLTK INTERFACE IMPORTED)
  set_target_properties(zq::FLTK PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${FLTK_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${FLTK_LIBRARIES}")
endif()
