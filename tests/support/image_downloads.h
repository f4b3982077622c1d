#pragma once
// The desktop's background downloads of web panel images in tests. Every
// test of the test programs starts with empty download caches and with
// downloads that start nothing (offline_image_download_start): a web image
// a test shows stays "being downloaded" for the whole test, as behind a
// server that never answers, and no curl runs, whichever test ran before.
// Tests of the downloads themselves put the window's own start back for
// their scope, against a server of their own on 127.0.0.1 or a fake curl.

#include <string>
#include <vector>

#include "gui/images/image_paths.h"

namespace inkloom::test {

// A start that records the URL and starts nothing.
Image_Download_Start offline_image_download_start();

// The URLs offline_image_download_start was asked for since the test began.
std::vector<std::string> offline_download_requests();

// Puts the offline start and empty download caches in place, stopping any
// download still running; a local image decode still running is waited for
// and its result dropped. The test programs call it before and after
// every test.
void reset_image_downloads_for_test();

// Installs a start for a scope; at its end stops the downloads still
// running (so that none outlives a test's folder declared before it) and
// puts back the start it replaced.
class Scoped_Image_Download_Start {
public:
    explicit Scoped_Image_Download_Start(Image_Download_Start start)
        : previous_(install_image_download_start(std::move(start))) {}
    ~Scoped_Image_Download_Start() {
        stop_image_downloads();
        install_image_download_start(std::move(previous_));
    }
    Scoped_Image_Download_Start(const Scoped_Image_Download_Start&) = delete;
    Scoped_Image_Download_Start& operator=(const Scoped_Image_Download_Start&) = delete;

private:
    Image_Download_Start previous_;
};

}  // namespace inkloom::test
