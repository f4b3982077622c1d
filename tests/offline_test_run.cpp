// Linked into every test program: each test starts and ends with the
// desktop's web image downloads offline and forgotten (see
// support/image_downloads.h), so a web image shown by one test neither
// reaches the network nor reports its end into a later test.

#include <gtest/gtest.h>

#include "support/image_downloads.h"

namespace inkloom::test {
namespace {

class Offline_Image_Downloads : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { reset_image_downloads_for_test(); }
    void OnTestEnd(const ::testing::TestInfo&) override { reset_image_downloads_for_test(); }
};

// Registered before main runs (the test programs use GoogleTest's main);
// the listener list owns it.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Offline_Image_Downloads);
    return true;
}();

}  // namespace
}  // namespace inkloom::test
