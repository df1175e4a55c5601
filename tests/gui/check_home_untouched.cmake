# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program with a home folder of this check's own and no XDG
# folders set, as a user's shell starts it, and fails when the program left
# anything in that home: what Qt keeps for a user (the file dialog's history,
# font caches) must go to the test program's own temporary folders.
# Usage: cmake -DPROGRAM=<test program> -DFILTER=<gtest filter> -P check_home_untouched.cmake
string(RANDOM LENGTH 12 tag)
if(DEFINED ENV{TMPDIR})
    set(temp "$ENV{TMPDIR}")
else()
    set(temp /tmp)
endif()
set(home "${temp}/telvaro-home-${tag}")
file(MAKE_DIRECTORY "${home}")

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${home} --unset=XDG_CONFIG_HOME --unset=XDG_CACHE_HOME
            --unset=XDG_DATA_HOME --unset=XDG_STATE_HOME --unset=XDG_RUNTIME_DIR
            ${PROGRAM} --gtest_filter=${FILTER}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${home}" "${home}/*")
file(REMOVE_RECURSE "${home}")

if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed (${status}):\n${output}")
endif()
if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "The tests wrote into the user's home folder:\n  ${names}")
endif()
