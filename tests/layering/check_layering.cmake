# SPDX-License-Identifier: GPL-3.0-or-later
# Reads every #include of src/ and fails on one that reaches into a folder
# its own may not use: each folder builds only on those listed for it, so a
# plain part never comes to depend on the window, the reader on the dispatch
# or the core on the files around it.
#
#   cmake -DSOURCE_DIR=<the project's src folder> -P check_layering.cmake

cmake_minimum_required(VERSION 3.20)

set(may_include_base "")
# The interfaces the logic talks through, apart from the system code behind them.
set(may_include_ports base)
set(may_include_platform ports base)
set(may_include_core platform ports base)
set(may_include_status platform ports base)
set(may_include_form platform ports base)
set(may_include_support platform ports base)
# The reader and the dispatch meet only in app/, through callbacks; neither
# knows the window's model, only the small interfaces of ports/.
set(may_include_monitor status support core platform ports base)
set(may_include_spots status support core platform ports base)
# The protocol's messages are plain bytes; sharing them is a subsystem of its
# own beside the reader and the dispatch, which it meets in app/.
set(may_include_wsjtx base)
set(may_include_sharing wsjtx status support core platform ports base)
set(may_include_app monitor spots sharing wsjtx status support form core platform ports base)
# Qt behind the ports knows the timers' model and the system, never the logic
# or a widget; the window knows everything.
set(may_include_qt form platform ports base)
set(may_include_gui app qt monitor spots sharing wsjtx status support form core platform ports
    base)

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(checked 0)
foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
        continue()
    endif()
    if(NOT DEFINED may_include_${folder})
        message(SEND_ERROR "src/${folder} has no place in the table of what may include what")
        continue()
    endif()
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" used "${line}")
            math(EXPR checked "${checked} + 1")
            if(NOT used STREQUAL folder AND NOT used IN_LIST may_include_${folder})
                file(RELATIVE_PATH shown "${SOURCE_DIR}/.." "${source}")
                string(STRIP "${line}" line)
                message(SEND_ERROR "${shown}: ${line}: src/${folder} may not use src/${used}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(checked EQUAL 0)
    message(SEND_ERROR "no include of one folder by another found under ${SOURCE_DIR}")
endif()
