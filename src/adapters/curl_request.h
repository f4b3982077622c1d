#pragma once
// One HTTP exchange through a child `curl`, shared by the service clients.
//
// The URL, the headers and the request body reach curl through its config
// read from standard input (`curl -K -`), never through its argument vector,
// so a service key in a header cannot be read from the process list. curl
// runs with -q first (no ~/.curlrc), -sS and --globoff (a URL is one request,
// whatever brackets or braces it holds), fetches only http(s) URLs (also on
// redirects) and writes
// the HTTP status after the reply body as the trailer "\n__STATUS__:<code>".
// A request carries its limits: time to connect, time for the whole
// exchange and size of the reply. curl enforces them, and the wait on curl
// enforces them again (a reply without a length is never held beyond its
// limit in memory, and a curl that hangs is killed).
//
// The layer reports what happened in neutral terms; each client turns that
// into its own App_Error messages.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/errors.h"
#include "shared/process.h"

namespace inkloom {

inline constexpr std::string_view CURL_STATUS_MARKER = "__STATUS__:";
// curl's write-out format: a line feed, the marker and the numeric status.
inline constexpr std::string_view CURL_STATUS_WRITE_OUT = "\\n__STATUS__:%{http_code}";
// What replaces a secret wherever it would otherwise appear in a text.
inline constexpr std::string_view SECRET_MASK = "***";

// Zero leaves a limit out.
struct Curl_Limits {
    std::chrono::milliseconds connect_timeout{0};  // reaching the server
    std::chrono::milliseconds deadline{0};         // the whole exchange
    std::uint64_t max_reply_bytes = 0;             // the reply body
};

struct Curl_Request {
    std::string method;                // e.g. "POST"; empty leaves curl's default
    std::string url;
    std::vector<std::string> headers;  // whole header lines, "Name: value"
    std::optional<std::string> body;   // sent byte for byte (never read as "@file")
    bool fail_on_http_error = false;   // --fail: curl itself fails on a status >= 400
    // Texts (service keys) masked in everything the layer returns as detail.
    std::vector<std::string> secrets;
    Curl_Limits limits;
};

enum class Curl_Outcome {
    Completed,    // curl exited 0 and the status trailer was found
    Refused,      // a value cannot be carried by curl's config; nothing was started
    Not_Started,  // curl could not be started (detail: the reason)
    Failed,       // curl ended by a signal or with a non-zero status (detail: its standard error)
    No_Status,    // curl exited 0 but its output held no status trailer (body: the whole output)
    Timed_Out,    // the connect time or the deadline passed (detail says which limits)
    Too_Large,    // the reply passed its size limit (detail names the limit)
    Cancelled,    // the program is ending; curl was stopped or never started
};

struct Curl_Response {
    Curl_Outcome outcome = Curl_Outcome::Completed;
    std::string body;         // Completed: everything before the last marker, its line feed included
    std::int64_t status = 0;  // Completed: the digits after the last marker, 0 when none
    std::string detail;       // every outcome but Completed and No_Status: why; secrets masked
    int exit_code = -1;       // Failed: curl's exit status, -1 when ended by a signal
    int term_signal = 0;      // Failed: the signal that ended curl, 0 otherwise
};

// curl's standard output split at the LAST status marker (a reply body may
// itself hold the marker). ok is false when there is no marker; the body is
// then the whole output and the status 0.
struct Curl_Status_Split {
    std::string body;
    std::int64_t status = 0;
    bool ok = false;
};
Curl_Status_Split split_curl_status_output(std::string_view output);

// A value written as a double-quoted word of curl's config format: backslash,
// double quote, tab, line feed, carriage return and vertical tab escaped.
std::string curl_config_quote(std::string_view value);

// The config text that curl reads with `-K -`, or an empty text and the
// reason (naming the field, never its value) when a value cannot be carried:
// the method, the URL and header lines must hold no control characters (a
// line break there would add or cut a header); the body must hold no NUL byte.
struct Curl_Config_Text {
    std::string text;
    std::string problem;  // empty on success
};
Curl_Config_Text build_curl_config(const Curl_Request& request);

// The argument vector curl runs with; it carries no value of the request
// but its limits.
std::vector<std::string> curl_arguments(const Curl_Request& request);

// curl's own options for the limits that are set: "--connect-timeout" and
// "--max-time" in seconds, "--max-filesize" in bytes.
std::vector<std::string> curl_limit_arguments(const Curl_Limits& limits);

// The wait on curl for these limits: the reply's limit (with room for the
// status trailer) on what is kept of its output, a little of its standard
// error, and a deadline a little after curl's own.
void apply_curl_limits(const Curl_Limits& limits, std::size_t output_room, Process_Options& options);

// The outcome of a curl that ended without delivering (it failed, was
// stopped, or the wait gave up), with its detail; Completed when it did
// deliver, which the caller reads on.
Curl_Response curl_end_response(const Process_Result& run, const Curl_Limits& limits,
                                const std::vector<std::string>& secrets);

// Runs curl once for the request and waits for it to end.
Curl_Response run_curl(const Curl_Request& request);

// The error of a Timed_Out, Too_Large or Cancelled response of a service
// ("deepseek", "fal"): "<service> request timed out: no complete reply
// within 120 s (connect limit 15 s)" and "<service> reply too large: more
// than the 8 MB limit" are Network errors (tried again as any failed curl
// run); "<service> request stopped: the program is ending" is never tried
// again. Success for any other outcome.
App_Error curl_limit_error(std::string_view service, const Curl_Response& response);

// Every occurrence of each non-empty secret replaced by SECRET_MASK.
std::string mask_secrets(std::string text, const std::vector<std::string>& secrets);

}  // namespace inkloom
