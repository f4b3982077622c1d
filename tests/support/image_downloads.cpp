#include "support/image_downloads.h"

#include "gui/images/image_decodes.h"

namespace inkloom::test {

namespace {

// Only the frame loop's thread (the test's) starts downloads.
std::vector<std::string>& requests() {
    static std::vector<std::string> urls;
    return urls;
}

}  // namespace

Image_Download_Start offline_image_download_start() {
    return [](const std::string& url, const std::string&) { requests().push_back(url); };
}

std::vector<std::string> offline_download_requests() { return requests(); }

void reset_image_downloads_for_test() {
    reset_image_download_caches_for_tests();
    // A local image a test had decoded beside the frame reports into no later test.
    wait_for_image_decodes();
    stop_image_decodes();
    install_image_download_start(offline_image_download_start());
    requests().clear();
}

}  // namespace inkloom::test
