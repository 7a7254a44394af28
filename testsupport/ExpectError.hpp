#pragma once
// Checks that a call fails with an error of the expected type and exactly the expected message.

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace testsupport {

// Runs `call`, which must raise an E whose message is `message`. A call that raises nothing, or an
// E with another message, fails the test; an error of another type passes through to the test.
template <typename E, typename Call>
void ExpectError(Call&& call, std::string_view message)
{
    try {
        std::forward<Call>(call)();
    } catch (const E& error) {
        EXPECT_EQ(std::string_view(error.what()), message);
        return;
    }
    ADD_FAILURE() << "no error; expected \"" << message << "\"";
}

} // namespace testsupport
