#pragma once
// The error record that travels beside every fallible result.

#include <cstdint>
#include <string>
#include <utility>

namespace inkloom {

enum class App_Error_Code : std::int64_t {
    None = 0,
    Config = 1,
    Network = 2,
    Rate_Limit = 3,
    Validation = 4,
    Generation = 5,
    Export = 6,
    Storage = 7,
};

struct App_Error {
    App_Error_Code code = App_Error_Code::None;
    std::string message;
    bool recoverable = false;

    friend bool operator==(const App_Error&, const App_Error&) = default;
};

// A value together with the error of the operation that produced it.
// On failure the value is whatever the operation documents (usually empty).
template <typename T>
struct Result {
    T value{};
    App_Error error{};

    bool is_ok() const { return error.code == App_Error_Code::None; }
};

App_Error ok();
bool is_ok(const App_Error& err);
App_Error new_error(App_Error_Code code, std::string message, bool recoverable);

App_Error config_error(std::string message);
App_Error network_error(std::string message);
App_Error rate_limit_error(std::string message);
App_Error validation_error(std::string message);
App_Error generation_error(std::string message);

// The system's text for an errno value (as strerror gives it), safe to call
// from several threads at once.
std::string errno_text(int code);

// Inside a catch block: what the exception being handled says, for a
// status line: "out of memory" for std::bad_alloc, what() of any other
// standard exception, "an unexpected error" for anything else.
std::string current_exception_text();

// Whether a service client should try the request again after this error.
bool should_retry(const App_Error& err);

}  // namespace inkloom
