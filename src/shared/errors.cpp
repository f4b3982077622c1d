/*
 * Builds App_Error records and turns errno values and caught exceptions into status text.
 * should_retry never retries None, always retries Network and Rate_Limit, and leaves every other
 * code to its recoverable flag.
 */
#include "shared/errors.h"

#include <exception>
#include <new>
#include <system_error>

namespace inkloom {

std::string errno_text(int code) { return std::generic_category().message(code); }

std::string current_exception_text() {
    try {
        // Rethrows the exception being handled so the handlers below can tell its type; with no
        // active exception this calls std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unexpected error";
    }
}

App_Error ok() { return App_Error{App_Error_Code::None, "", false}; }

bool is_ok(const App_Error& err) { return err.code == App_Error_Code::None; }

App_Error new_error(App_Error_Code code, std::string message, bool recoverable) {
    return App_Error{code, std::move(message), recoverable};
}

App_Error config_error(std::string message) {
    return new_error(App_Error_Code::Config, std::move(message), false);
}
App_Error network_error(std::string message) {
    return new_error(App_Error_Code::Network, std::move(message), true);
}
App_Error rate_limit_error(std::string message) {
    return new_error(App_Error_Code::Rate_Limit, std::move(message), true);
}
App_Error validation_error(std::string message) {
    return new_error(App_Error_Code::Validation, std::move(message), false);
}
App_Error generation_error(std::string message) {
    return new_error(App_Error_Code::Generation, std::move(message), true);
}

bool should_retry(const App_Error& err) {
    switch (err.code) {
        case App_Error_Code::None: return false;
        case App_Error_Code::Network:
        case App_Error_Code::Rate_Limit: return true;
        // Config, Validation, Generation, Export and Storage land here: a generation_error
        // (recoverable) is retried, a config_error is not.
        default: return err.recoverable;
    }
}

}  // namespace inkloom
