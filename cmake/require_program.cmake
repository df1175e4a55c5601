# SPDX-License-Identifier: GPL-3.0-or-later
# telvaro_require_program(VAR NAMES name... PACKAGE package [PATHS dir...] FOR what)
#
# Finds a program that a build or its tests cannot do without, into the cache
# variable VAR. One that is not there stops the configure step with the
# Debian package to install, rather than leaving a path ending in -NOTFOUND
# for a test to fail on (or pass by) at once.
function(telvaro_require_program var)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PACKAGE;FOR" "NAMES;PATHS")
    find_program(${var} NAMES ${arg_NAMES} PATHS ${arg_PATHS} NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${var})
        # Not cached as missing: the next configure, after the install, looks again.
        unset(${var} CACHE)
        list(JOIN arg_NAMES " or " names)
        message(FATAL_ERROR "${arg_FOR} need ${names}, which is not installed. "
                            "On Debian: apt-get install ${arg_PACKAGE}")
    endif()
endfunction()
