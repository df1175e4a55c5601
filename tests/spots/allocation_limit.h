// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace telvaro::test {

/**
 * While one lives, every allocation through operator new of at least `bytes`
 * fails with std::bad_alloc, as when memory runs out; smaller ones still
 * succeed. Linking allocation_limit.cpp replaces the program's operator new
 * and delete.
 */
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

} // namespace telvaro::test
