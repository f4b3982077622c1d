/*
 * Runs curl for one http(s) URL with its standard output going to a file opened here, then turns
 * curl's outcome into a network error, checks the written file as a panel image and removes it on
 * any failure. download_image opens the file, run_download sets the limits and sorts the result,
 * and download_panel_image only adds the panel and URL to the message. The same download limits
 * feed both the curl arguments and the wait on curl.
 */
#include "adapters/image_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "adapters/curl_request.h"
#include "shared/image_file.h"
#include "shared/process.h"
#include "shared/resource_limits.h"
#include "shared/url_scheme.h"
#include "shared/visible_controls.h"

namespace inkloom {

namespace {

// The image byte limit serves as the reply limit that run_download checks after curl ends.
Curl_Limits download_limits() {
    const Resource_Limits limits = resource_limits();
    return {limits.connect_timeout, limits.download_deadline, limits.max_image_bytes};
}

App_Error failed(std::string message) { return network_error(std::move(message)); }

// The download's outcome as an error; success when curl delivered.
App_Error run_download(const std::string& url, int fd) {
    const Curl_Limits limits = download_limits();
    Process_Options options;
    options.output_fd = fd;
    // One byte more than the limit shows that the image passed it.
    apply_curl_limits(limits, 1, options);
    const Process_Result run = run_process(image_download_arguments(url), options);
    const Curl_Response response = curl_end_response(run, limits, {});
    switch (response.outcome) {
        case Curl_Outcome::Completed: break;
        case Curl_Outcome::Not_Started: return failed("command failed to execute: " + response.detail);
        // A cancelled run keeps curl's detail without a prefix and is the one outcome returned as
        // not recoverable.
        case Curl_Outcome::Cancelled: return new_error(App_Error_Code::Network, response.detail, false);
        case Curl_Outcome::Failed:
            // An output failure means writing to fd failed, so that error is reported instead of
            // curl's standard error.
            return failed(run.stop == Process_Stop::Output_Failed ? "cannot write the download: " + run.output_error
                                                                  : "command failed: " + response.detail);
        default: return failed(response.detail);
    }
    // The wait lets one byte past the limit through, so a byte count above max_reply_bytes proves
    // the reply was larger; a limit of 0 means none. Example: with a limit of 100, 101 bytes
    // written fails here.
    if (limits.max_reply_bytes > 0 && run.output_bytes > limits.max_reply_bytes) {
        return failed("too large: more than the " + size_text(limits.max_reply_bytes) + " limit");
    }
    return ok();
}

}  // namespace

std::vector<std::string> image_download_arguments(const std::string& url) {
    // "-q" (first) keeps a ~/.curlrc out, and --globoff keeps "[1-9]" or
    // "{a,b}" in a URL from becoming many requests.
    std::vector<std::string> argv{"curl", "-q", "-L", "-sS", "--globoff", "--fail"};
    const std::vector<std::string> limits = curl_limit_arguments(download_limits());
    argv.insert(argv.end(), limits.begin(), limits.end());
    argv.insert(argv.end(), {"--proto", "=http,https", "--proto-redir", "=http,https", "--", url});
    return argv;
}

App_Error download_image(const std::string& url, const std::string& out_path) {
    if (!is_web_url(url)) {
        return failed("only http and https urls can be downloaded");
    }
    const int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return failed("cannot write the download: " + errno_text(errno));
    App_Error result = run_download(url, fd);
    // A failed close turns success into an error but never replaces an earlier error, so the first
    // cause stays in the message.
    if (::close(fd) != 0 && is_ok(result)) result = failed("cannot write the download: " + errno_text(errno));
    if (is_ok(result)) {
        // The file's own bytes decide whether it is an image, so an HTTP success carrying
        // something else still fails here.
        const std::string problem = image_file_problem(out_path, resource_limits().max_image_bytes);
        if (!problem.empty()) result = failed("downloaded file: " + problem);
    }
    // Removing the file on every failure leaves nothing partial or foreign at out_path.
    if (!is_ok(result)) ::unlink(out_path.c_str());
    return result;
}

std::string shown_source(const std::string& source) {
    return " (" + visible_controls(source) + ")";
}

App_Error download_panel_image(const std::string& panel_id, const std::string& url, const std::string& out_path) {
    App_Error fetched = download_image(url, out_path);
    if (is_ok(fetched)) return fetched;
    // Only the message changes; the code and recoverable flag stay as download_image set them.
    fetched.message = "failed to download panel image " + panel_id + shown_source(url) + ": " + fetched.message;
    return fetched;
}

}  // namespace inkloom
