/*
 * Checks each error constructor's code and recoverable flag, and the rule should_retry applies:
 * network and rate-limit codes are retried whatever the flag says, None is never retried, and
 * every other code follows its flag.
 */
#include "shared/errors.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

TEST(Errors, ConstructorsAndRetryRule) {
    struct Case {
        App_Error err;
        App_Error_Code code;
        bool recoverable;
        bool retry;
    };
    const Case cases[] = {
        {ok(), App_Error_Code::None, false, false},
        {config_error("c"), App_Error_Code::Config, false, false},
        {network_error("n"), App_Error_Code::Network, true, true},
        {rate_limit_error("r"), App_Error_Code::Rate_Limit, true, true},
        {validation_error("v"), App_Error_Code::Validation, false, false},
        {generation_error("g"), App_Error_Code::Generation, true, true},
        // Network and rate limits are retried whatever the flag says.
        {new_error(App_Error_Code::Network, "n", false), App_Error_Code::Network, false, true},
        {new_error(App_Error_Code::Rate_Limit, "r", false), App_Error_Code::Rate_Limit, false, true},
        // Other codes follow the flag.
        {new_error(App_Error_Code::Export, "e", true), App_Error_Code::Export, true, true},
        {new_error(App_Error_Code::Export, "e", false), App_Error_Code::Export, false, false},
        {new_error(App_Error_Code::Storage, "s", true), App_Error_Code::Storage, true, true},
        {new_error(App_Error_Code::Generation, "g", false), App_Error_Code::Generation, false, false},
        // Success is never retried, even with the flag set.
        {new_error(App_Error_Code::None, "x", true), App_Error_Code::None, true, false},
    };
    // Each case checks all four facts under its message, so a change to a constructor or to
    // should_retry shows which case broke; is_ok follows the code alone, so None with the flag set
    // still counts as success.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err.message);
        EXPECT_EQ(c.err.code, c.code);
        EXPECT_EQ(c.err.recoverable, c.recoverable);
        EXPECT_EQ(should_retry(c.err), c.retry);
        EXPECT_EQ(is_ok(c.err), c.code == App_Error_Code::None);
    }
    // ok carries an empty message, and a constructor keeps its text exactly as given.
    EXPECT_EQ(ok().message, "");
    EXPECT_EQ(validation_error("missing save path").message, "missing save path");
}

}  // namespace
}  // namespace inkloom
