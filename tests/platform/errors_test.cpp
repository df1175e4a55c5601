// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors.h"

#include "missing_file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace telvaro {
namespace {

/** A category of its own, so a test sees the code's own message kept. */
class SpotServiceCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "spot-service"; }
    std::string message(int code) const override { return "service code " + std::to_string(code); }
};

// One thrown exception and what currentError() must report for it; raise defers the throw until
// the test body runs, inside errorOf().
struct ErrorCase {
    const char* name;
    std::function<void()> raise;
    long long number;
    std::string description;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase; without it a failure would dump the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// currentError() takes no argument and is called inside the handler, while the exception is still
// current. Catching everything lets the thrown int through as well.
ErrorInfo errorOf(const std::function<void()>& raise) {
    try {
        raise();
    } catch (...) {
        return currentError();
    }
    // ADD_FAILURE, unlike FAIL, is allowed in a function that returns a value.
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

class CurrentErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(CurrentErrorTest, GivesTheNumberAndDescriptionTheTraceShows) {
    const ErrorInfo error = errorOf(GetParam().raise);
    EXPECT_EQ(error.number, GetParam().number);
    EXPECT_EQ(error.description, GetParam().description);
}

// An error_code keeps only a pointer to its category, so this object must outlive the exceptions
// that use it. Static storage also lets the captureless lambda name it.
const SpotServiceCategory kSpotService;

// For the "send" case what() would also carry the prefix, yet only "service code 10042" is
// expected. Exceptions without a code expect -1, except bad_alloc, which expects ENOMEM. Case
// names become test name suffixes, so keep them unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Branches, CurrentErrorTest,
    testing::Values(
        // The code's own message, without the text the thrower put in front of it.
        ErrorCase{"SystemErrorOfTheSystem",
                  [] { throw std::system_error(ENOENT, std::system_category(), "open Trace.txt"); },
                  ENOENT, test::missingFileDescription()},
        ErrorCase{"SystemErrorOfAnotherCategory",
                  [] { throw std::system_error(10042, kSpotService, "send"); }, 10042,
                  "service code 10042"},
        ErrorCase{"OutOfMemory", [] { throw std::bad_alloc(); }, ENOMEM, "Cannot allocate memory"},
        ErrorCase{"OtherStandardException", [] { throw std::out_of_range("index 7 of 3"); }, -1,
                  "index 7 of 3"},
        ErrorCase{"NotAnException", [] { throw 42; }, -1, "Unknown error"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace telvaro
