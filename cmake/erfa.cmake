# SPDX-License-Identifier: GPL-3.0-or-later
# ERFA, the free edition of the IAU's SOFA routines, where the Moon's and the
# Sun's places come from: the target telvaro_erfa.
#
# On Debian it is liberfa-dev, found through pkg-config. A build for Windows
# with mingw-w64 links the static library that scripts/windows-erfa builds
# from Debian's own erfa source into a cache outside the clone (its folder
# in TELVARO_WINDOWS_ERFA, or asked of the script when that is empty).
# Elsewhere (Visual Studio, macOS) erfa.h and the library are looked for on
# CMAKE_PREFIX_PATH.
set(TELVARO_WINDOWS_ERFA "" CACHE PATH "ERFA built for Windows (scripts/windows-erfa prints it)")

if(WIN32 AND CMAKE_CROSSCOMPILING)
    if(NOT TELVARO_WINDOWS_ERFA)
        execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-erfa
                        OUTPUT_VARIABLE telvaro_erfa_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE telvaro_erfa_result)
        if(NOT telvaro_erfa_result EQUAL 0)
            message(FATAL_ERROR "scripts/windows-erfa could not build ERFA for Windows")
        endif()
        set(TELVARO_WINDOWS_ERFA ${telvaro_erfa_dir} CACHE PATH
            "ERFA built for Windows (scripts/windows-erfa prints it)" FORCE)
    endif()
    if(NOT EXISTS ${TELVARO_WINDOWS_ERFA}/lib/liberfa.a)
        message(FATAL_ERROR "No ERFA for Windows in ${TELVARO_WINDOWS_ERFA}: run scripts/windows-erfa")
    endif()
    add_library(telvaro_erfa STATIC IMPORTED)
    set_target_properties(telvaro_erfa PROPERTIES
        IMPORTED_LOCATION ${TELVARO_WINDOWS_ERFA}/lib/liberfa.a
        INTERFACE_INCLUDE_DIRECTORIES ${TELVARO_WINDOWS_ERFA}/include)
    return()
endif()

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(ERFA QUIET IMPORTED_TARGET erfa)
endif()
if(ERFA_FOUND)
    add_library(telvaro_erfa INTERFACE IMPORTED)
    target_link_libraries(telvaro_erfa INTERFACE PkgConfig::ERFA)
    return()
endif()
find_path(TELVARO_ERFA_INCLUDE erfa.h)
find_library(TELVARO_ERFA_LIBRARY erfa)
if(NOT TELVARO_ERFA_INCLUDE OR NOT TELVARO_ERFA_LIBRARY)
    message(FATAL_ERROR "ERFA not found: install Debian's liberfa-dev (apt-get install liberfa-dev), "
                        "or name its folder in CMAKE_PREFIX_PATH")
endif()
add_library(telvaro_erfa UNKNOWN IMPORTED)
set_target_properties(telvaro_erfa PROPERTIES IMPORTED_LOCATION ${TELVARO_ERFA_LIBRARY}
                                              INTERFACE_INCLUDE_DIRECTORIES ${TELVARO_ERFA_INCLUDE})
