#include "shared/termination.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <atomic>

#include "support/test_support.h"

namespace inkloom {
namespace {

std::atomic<int> earlier_handler_calls{0};
void earlier_handler(int) { earlier_handler_calls.fetch_add(1); }

bool fd_readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// A SIGTERM is recorded, wakes a poll on the descriptor, and still reaches
// the handler that was installed before the watch (the window system's).
// The watch goes with the test, and the handler it found is put back.
TEST(Termination_Watch, ASignalIsRecordedWakesAPollAndReachesTheEarlierHandler) {
    struct sigaction sa {};
    sa.sa_handler = earlier_handler;
    sigemptyset(&sa.sa_mask);
    struct sigaction old {};
    ::sigaction(SIGTERM, &sa, &old);
    earlier_handler_calls.store(0);
    {
        const test::Scoped_Termination_Watch watch;
        ASSERT_GE(termination_fd(), 0);
        EXPECT_FALSE(termination_requested());
        EXPECT_FALSE(fd_readable(termination_fd()));

        ::raise(SIGTERM);

        EXPECT_TRUE(termination_requested());
        EXPECT_EQ(termination_signal(), SIGTERM);
        EXPECT_TRUE(fd_readable(termination_fd()));
        EXPECT_EQ(earlier_handler_calls.load(), 1);

        clear_termination_request();
        EXPECT_FALSE(termination_requested());
        EXPECT_FALSE(fd_readable(termination_fd()));
        request_termination();
        EXPECT_TRUE(termination_requested());
    }
    // Taken away: the request is forgotten and the earlier handler alone answers.
    EXPECT_FALSE(termination_requested());
    EXPECT_EQ(termination_fd(), -1);
    ::raise(SIGTERM);
    EXPECT_FALSE(termination_requested());
    EXPECT_EQ(earlier_handler_calls.load(), 2);
    ::sigaction(SIGTERM, &old, nullptr);
}

}  // namespace
}  // namespace inkloom
