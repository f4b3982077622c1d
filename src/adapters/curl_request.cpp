/*
 * Runs one HTTP request through a curl child and turns its end into a Curl_Response. run_curl
 * first has build_curl_config check the request and write it as curl config text. That text is fed
 * on standard input, which "-K -" in curl_arguments makes curl read. apply_curl_limits sets the
 * runner's output, error and time bounds to match curl's own limits. curl_end_response maps the
 * process result to an outcome, then split_curl_status_output separates the body from the status
 * trailer written by "-w". mask_secrets keeps the given secrets out of any curl message passed on.
 */
#include "adapters/curl_request.h"

#include <algorithm>
#include <cstdio>

#include "shared/resource_limits.h"

namespace inkloom {

namespace {

// Bytes 0x80 and above are not control characters here, so UTF-8 text passes.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Applied to the method, URL and headers, where any control character refuses the request; the
// body is only checked for NUL.
bool has_control(std::string_view value) {
    return std::any_of(value.begin(), value.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); });
}

// curl's exit statuses for a passed time limit and a reply over --max-filesize.
constexpr int CURL_TIMED_OUT = 28;
constexpr int CURL_FILE_TOO_LARGE = 63;

// Standard error kept of a curl run: enough for any message of curl's.
constexpr std::size_t CURL_ERROR_BYTES = 64 * 1024;

// How long the wait on curl gives curl beyond its own deadline.
constexpr std::chrono::milliseconds CURL_DEADLINE_GRACE{2000};

// curl's message without the line feed that ends it: it is quoted inside
// longer messages ("curl failed: curl: (7) ...; gave up after ..."), where
// that line feed would show as "\x0a".
std::string without_closing_line_feed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The trailing zeros are trimmed: 1500 ms gives "1.500", then "1.5"; 2000 ms gives "2.000", then
// "2". The snprintf text always holds a '.', so the zero loop stops there and the word never
// empties.
std::string seconds_word(std::chrono::milliseconds ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms.count() / 1000),
                  static_cast<long long>(ms.count() % 1000));
    std::string word = text;
    while (word.back() == '0') word.pop_back();
    if (word.back() == '.') word.pop_back();
    return word;
}

// Each part appears only for a limit above zero, so a request with neither limit reads just "timed
// out: no complete reply".
std::string timed_out_detail(const Curl_Limits& limits) {
    std::string detail = "timed out: no complete reply";
    if (limits.deadline.count() > 0) detail += " within " + seconds_text(limits.deadline);
    if (limits.connect_timeout.count() > 0) detail += " (connect limit " + seconds_text(limits.connect_timeout) + ")";
    return detail;
}

std::string too_large_detail(const Curl_Limits& limits) {
    return "too large: more than the " + size_text(limits.max_reply_bytes) + " limit";
}

// One option per line, as name = "quoted value".
void add_option(std::string& config, std::string_view name, std::string_view value) {
    config.append(name);
    config.append(" = ");
    config.append(curl_config_quote(value));
    config.push_back('\n');
}

}  // namespace

// rfind takes the last marker, so an earlier marker inside the body stays in the body. With no
// marker, ok stays false and the whole output is the body. Digits are read up to the first
// non-digit: body + marker + "404" gives status 404. A marker followed by no digits gives status 0
// with ok true.
Curl_Status_Split split_curl_status_output(std::string_view output) {
    Curl_Status_Split split;
    const std::size_t at = output.rfind(CURL_STATUS_MARKER);
    if (at == std::string_view::npos) {
        split.body = std::string(output);
        return split;
    }
    split.body = std::string(output.substr(0, at));
    std::int64_t status = 0;
    // Once status reaches 1e9, further digits are dropped, so the value stays far inside int64.
    for (std::size_t i = at + CURL_STATUS_MARKER.size(); i < output.size(); ++i) {
        const char c = output[i];
        if (c < '0' || c > '9') break;
        // An HTTP status has three digits; stop growing long before overflow.
        if (status < 1'000'000'000) status = status * 10 + (c - '0');
    }
    split.status = status;
    split.ok = true;
    return split;
}

// Backslash and double quote get a backslash, and tab, LF, CR and VT become escape sequences;
// every other byte is copied, so a"b becomes "a\"b".
std::string curl_config_quote(std::string_view value) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted.push_back('"');
    for (const char c : value) {
        switch (c) {
            case '\\': quoted += "\\\\"; break;
            case '"': quoted += "\\\""; break;
            case '\t': quoted += "\\t"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\v': quoted += "\\v"; break;
            default: quoted.push_back(c);
        }
    }
    quoted.push_back('"');
    return quoted;
}

// Checks run in this order and the first failure alone is reported, with text left empty.
Curl_Config_Text build_curl_config(const Curl_Request& request) {
    Curl_Config_Text result;
    if (has_control(request.method)) {
        result.problem = "the request method holds a control character";
        return result;
    }
    if (request.url.empty()) {
        result.problem = "the request URL is empty";
        return result;
    }
    if (has_control(request.url)) {
        result.problem = "the request URL holds a control character";
        return result;
    }
    for (const std::string& header : request.headers) {
        if (has_control(header)) {
            result.problem = "a request header holds a control character";
            return result;
        }
    }
    if (request.body && request.body->find('\0') != std::string::npos) {
        result.problem = "the request body holds a NUL byte";
        return result;
    }

    std::string config;
    add_option(config, "url", request.url);
    // An empty method adds no "request" line, leaving curl's default method.
    if (!request.method.empty()) add_option(config, "request", request.method);
    for (const std::string& header : request.headers) add_option(config, "header", header);
    // data-raw sends the text as it is; "data" would read a file for a body starting with '@'.
    if (request.body) add_option(config, "data-raw", *request.body);
    result.text = std::move(config);
    return result;
}

// "-K -" makes curl read its config from standard input, where run_curl puts build_curl_config's
// text. --proto and --proto-redir allow only http and https, redirects included.
std::vector<std::string> curl_arguments(const Curl_Request& request) {
    // "-q" must come first to keep a ~/.curlrc from changing the request;
    // --globoff keeps "[1-9]" and "{a,b}" in a URL from becoming many requests.
    std::vector<std::string> argv{"curl", "-q", "-sS", "--globoff"};
    if (request.fail_on_http_error) argv.push_back("--fail");
    const std::vector<std::string> limits = curl_limit_arguments(request.limits);
    argv.insert(argv.end(), limits.begin(), limits.end());
    argv.insert(argv.end(), {"--proto", "=http,https", "--proto-redir", "=http,https", "-w",
                             std::string(CURL_STATUS_WRITE_OUT), "-K", "-"});
    return argv;
}

// A limit of zero or less adds no argument, leaving curl unbounded in that respect.
std::vector<std::string> curl_limit_arguments(const Curl_Limits& limits) {
    std::vector<std::string> argv;
    if (limits.connect_timeout.count() > 0) argv.insert(argv.end(), {"--connect-timeout", seconds_word(limits.connect_timeout)});
    if (limits.deadline.count() > 0) argv.insert(argv.end(), {"--max-time", seconds_word(limits.deadline)});
    if (limits.max_reply_bytes > 0) argv.insert(argv.end(), {"--max-filesize", std::to_string(limits.max_reply_bytes)});
    return argv;
}

// The runner's deadline is curl's plus two seconds, so curl's own --max-time (exit 28) normally
// ends the run first: a 30 s deadline lets the runner wait 32 s. Either way the result is
// Timed_Out.
void apply_curl_limits(const Curl_Limits& limits, std::size_t output_room, Process_Options& options) {
    if (limits.max_reply_bytes > 0) options.max_output_bytes = limits.max_reply_bytes + output_room;
    options.max_error_bytes = CURL_ERROR_BYTES;
    if (limits.deadline.count() > 0) options.deadline = limits.deadline + CURL_DEADLINE_GRACE;
}

// Order matters: a cancel wins over everything. A timeout or size stop counts whether the runner
// or curl itself caught it, and curl's exit codes are read only if it started. When no case
// matches, the outcome keeps its default-constructed value, which run_curl compares against
// Completed.
Curl_Response curl_end_response(const Process_Result& run, const Curl_Limits& limits,
                                const std::vector<std::string>& secrets) {
    Curl_Response response;
    response.exit_code = run.exit_code;
    response.term_signal = run.term_signal;
    if (run.stop == Process_Stop::Cancelled) {
        response.outcome = Curl_Outcome::Cancelled;
        response.detail = process_stop_text(run);
    } else if (run.stop == Process_Stop::Deadline || (run.started && run.exit_code == CURL_TIMED_OUT)) {
        response.outcome = Curl_Outcome::Timed_Out;
        response.detail = timed_out_detail(limits);
    } else if (run.stop == Process_Stop::Output_Limit || (run.started && run.exit_code == CURL_FILE_TOO_LARGE)) {
        response.outcome = Curl_Outcome::Too_Large;
        response.detail = too_large_detail(limits);
    } else if (!run.started) {
        response.outcome = Curl_Outcome::Not_Started;
        response.detail = mask_secrets(run.start_error, secrets);
    } else if (run.stop != Process_Stop::None) {
        response.outcome = Curl_Outcome::Failed;
        response.detail = process_stop_text(run);
    } else if (run.exit_code != 0) {
        response.outcome = Curl_Outcome::Failed;
        response.detail = mask_secrets(without_closing_line_feed(run.err), secrets);
    }
    return response;
}

// Only three outcomes become errors; any other gives ok(). A cancel becomes a Generation error
// with false as its last argument, not a network error.
App_Error curl_limit_error(std::string_view service, const Curl_Response& response) {
    const std::string name(service);
    switch (response.outcome) {
        case Curl_Outcome::Timed_Out: return network_error(name + " request " + response.detail);
        case Curl_Outcome::Too_Large: return network_error(name + " reply " + response.detail);
        case Curl_Outcome::Cancelled:
            return new_error(App_Error_Code::Generation, name + " request " + response.detail, false);
        default: return ok();
    }
}

Curl_Response run_curl(const Curl_Request& request) {
    Curl_Response response;
    Curl_Config_Text config = build_curl_config(request);
    if (!config.problem.empty()) {
        response.outcome = Curl_Outcome::Refused;
        response.detail = std::move(config.problem);
        return response;
    }

    Process_Options options;
    options.input = std::move(config.text);
    // Room for the status trailer after a reply of the largest size.
    apply_curl_limits(request.limits, CURL_STATUS_MARKER.size() + 16, options);
    const Process_Result run = run_process(curl_arguments(request), options);
    response = curl_end_response(run, request.limits, request.secrets);
    if (response.outcome != Curl_Outcome::Completed) return response;
    Curl_Status_Split split = split_curl_status_output(run.out);
    // The body keeps the line feed written before the trailer.
    const std::uint64_t limit = request.limits.max_reply_bytes;
    // The +1 allows the line feed before the trailer: with a limit of 1000, a body of 1001 bytes
    // passes and one of 1002 is Too_Large.
    if (split.ok && limit > 0 && split.body.size() > limit + 1) {
        response.outcome = Curl_Outcome::Too_Large;
        response.detail = too_large_detail(request.limits);
        return response;
    }
    // Without a marker the whole output is still returned as the body, under No_Status.
    response.outcome = split.ok ? Curl_Outcome::Completed : Curl_Outcome::No_Status;
    response.body = std::move(split.body);
    response.status = split.status;
    return response;
}

// Empty secrets are skipped. With "abc" and "abcdef", the text "xabcdefx" has the longer one
// masked first, leaving no tail "def" behind.
std::string mask_secrets(std::string text, const std::vector<std::string>& secrets) {
    // Longer secrets first, so that a secret holding a shorter one is masked whole.
    std::vector<const std::string*> ordered;
    for (const std::string& secret : secrets) {
        if (!secret.empty()) ordered.push_back(&secret);
    }
    std::sort(ordered.begin(), ordered.end(), [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    for (const std::string* secret : ordered) {
        std::size_t at = 0;
        while ((at = text.find(*secret, at)) != std::string::npos) {
            text.replace(at, secret->size(), SECRET_MASK);
            // The search resumes past the mask, so a mask that itself contains the secret cannot
            // loop forever.
            at += SECRET_MASK.size();
        }
    }
    return text;
}

}  // namespace inkloom
