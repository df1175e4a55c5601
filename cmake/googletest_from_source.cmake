# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest built from its sources for the target, where no prebuilt library
# fits (a cross build). Its targets carry the same GTest:: names as
# find_package(GTest) gives.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TELVARO_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest SYSTEM)
