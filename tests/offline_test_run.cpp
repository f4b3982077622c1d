// Linked into every test program: each test starts and ends with the
// desktop's web image downloads offline and forgotten (see
// support/image_downloads.h), so a web image shown by one test neither
// reaches the network nor reports its end into a later test; death tests
// run their child as a fresh run of the program.

#include <gtest/gtest.h>

#include "support/image_downloads.h"

namespace inkloom::test {
namespace {

class Offline_Image_Downloads : public ::testing::EmptyTestEventListener {
    // Set once GoogleTest's own flags are made and read (a flag set while
    // the program's globals are made could be made again after it).
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void OnTestStart(const ::testing::TestInfo&) override { reset_image_downloads_for_test(); }
    void OnTestEnd(const ::testing::TestInfo&) override { reset_image_downloads_for_test(); }
};

// Registered before main runs (the test programs use GoogleTest's main);
// the listener list owns it. A death test's child is the test program run
// anew for that test alone: a child forked from a process whose threads
// (the image downloads' workers, a job's) held locks or were waited for at
// exit could wait for ever on threads a fork does not copy.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Offline_Image_Downloads);
    return true;
}();

}  // namespace
}  // namespace inkloom::test
