# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for 64-bit Windows with Debian's mingw-w64 compilers (the
# -posix ones, whose runtime has std::thread and std::mutex), and runs the
# built programs under Wine (wine-run), so that ctest runs them as it runs a
# native build's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TELVARO_MINGW_PREFIX x86_64-w64-mingw32)
find_program(TELVARO_MINGW_CXX ${TELVARO_MINGW_PREFIX}-g++-posix)
if(NOT TELVARO_MINGW_CXX)
    unset(TELVARO_MINGW_CXX CACHE)
    message(FATAL_ERROR "Building for Windows needs ${TELVARO_MINGW_PREFIX}-g++-posix, which is "
                        "not installed. On Debian: apt-get install g++-mingw-w64-x86-64-posix")
endif()
set(CMAKE_C_COMPILER ${TELVARO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TELVARO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TELVARO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TELVARO_MINGW_PREFIX})
# TELVARO_WINDOWS_QT names a Qt built for Windows (scripts/windows-qt prints
# it). Its packages are found there, and its build tools (moc, rcc, uic) are
# the host's Qt of the same version.
if(TELVARO_WINDOWS_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${TELVARO_WINDOWS_QT})
    list(APPEND CMAKE_PREFIX_PATH ${TELVARO_WINDOWS_QT})
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own libraries linked in, so Wine needs no DLLs beside the
# programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian's wine64 package puts its loader outside PATH.
# TELVARO_NO_EMULATOR leaves Wine out, for a build that runs nothing it makes
# (Qt's own, in scripts/windows-qt).
if(NOT TELVARO_NO_EMULATOR)
    find_program(TELVARO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
endif()
if(TELVARO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${TELVARO_WINE}
                                      ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
