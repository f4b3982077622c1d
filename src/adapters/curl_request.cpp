#include "adapters/curl_request.h"

#include <algorithm>

#include "shared/process.h"

namespace inkloom {

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool has_control(std::string_view value) {
    return std::any_of(value.begin(), value.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); });
}

void add_option(std::string& config, std::string_view name, std::string_view value) {
    config.append(name);
    config.append(" = ");
    config.append(curl_config_quote(value));
    config.push_back('\n');
}

}  // namespace

Curl_Status_Split split_curl_status_output(std::string_view output) {
    Curl_Status_Split split;
    const std::size_t at = output.rfind(CURL_STATUS_MARKER);
    if (at == std::string_view::npos) {
        split.body = std::string(output);
        return split;
    }
    split.body = std::string(output.substr(0, at));
    std::int64_t status = 0;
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
    if (!request.method.empty()) add_option(config, "request", request.method);
    for (const std::string& header : request.headers) add_option(config, "header", header);
    // data-raw sends the text as it is; "data" would read a file for a body starting with '@'.
    if (request.body) add_option(config, "data-raw", *request.body);
    result.text = std::move(config);
    return result;
}

std::vector<std::string> curl_arguments(const Curl_Request& request) {
    // "-q" must come first to keep a ~/.curlrc from changing the request;
    // --globoff keeps "[1-9]" and "{a,b}" in a URL from becoming many requests.
    std::vector<std::string> argv{"curl", "-q", "-sS", "--globoff"};
    if (request.fail_on_http_error) argv.push_back("--fail");
    argv.insert(argv.end(), {"--proto", "=http,https", "--proto-redir", "=http,https", "-w",
                             std::string(CURL_STATUS_WRITE_OUT), "-K", "-"});
    return argv;
}

Curl_Response run_curl(const Curl_Request& request) {
    Curl_Response response;
    Curl_Config_Text config = build_curl_config(request);
    if (!config.problem.empty()) {
        response.outcome = Curl_Outcome::Refused;
        response.detail = std::move(config.problem);
        return response;
    }

    const Process_Result run = run_process(curl_arguments(request), config.text);
    if (!run.started) {
        response.outcome = Curl_Outcome::Not_Started;
        response.detail = mask_secrets(run.start_error, request.secrets);
        return response;
    }
    if (run.exit_code != 0) {
        response.outcome = Curl_Outcome::Failed;
        response.detail = mask_secrets(run.err, request.secrets);
        response.exit_code = run.exit_code;
        response.term_signal = run.term_signal;
        return response;
    }
    Curl_Status_Split split = split_curl_status_output(run.out);
    response.outcome = split.ok ? Curl_Outcome::Completed : Curl_Outcome::No_Status;
    response.body = std::move(split.body);
    response.status = split.status;
    return response;
}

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
            at += SECRET_MASK.size();
        }
    }
    return text;
}

}  // namespace inkloom
