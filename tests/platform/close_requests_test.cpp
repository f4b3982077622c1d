// The window's close requests: the user's quit event is kept from raylib
// and remembered for the frame; a quit that comes with a termination
// request (SIGTERM, SIGINT) passes on, as every other event does.

#include "platform/close_requests.h"

#include <gtest/gtest.h>

#include "shared/termination.h"

namespace inkloom {
namespace {

TEST(Close_Requests, TheUsersQuitWaitsForTheFrameATerminationPassesOn) {
    clear_termination_request();
    take_close_request();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;

    EXPECT_EQ(filter_close_request(nullptr, &key), 1);
    EXPECT_FALSE(take_close_request());

    EXPECT_EQ(filter_close_request(nullptr, &quit), 0);
    EXPECT_TRUE(take_close_request());
    EXPECT_FALSE(take_close_request());  // taken once

    request_termination();
    EXPECT_EQ(filter_close_request(nullptr, &quit), 1);
    EXPECT_FALSE(take_close_request());
    clear_termination_request();
}

}  // namespace
}  // namespace inkloom
