#include "shared/accounts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/other_users.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// Who else is in a group is asked of the system's databases, as the name
// service answers (here from made-up account files): listed members and
// users whose primary group it is count when they are neither the owner,
// the user nor root; a group the databases do not know, and a member no
// user database knows, count as others. The user's own private group is
// the user's. Entries larger than the first room given to a lookup (a
// group of thousands of members, a user with a long comment) are read
// whole. For root and for an ordinary user.
TEST(Accounts, WhoElseIsInAGroupIsAskedOfTheSystemsDatabases) {
    if (!test::accounts_can_be_made_up()) GTEST_SKIP() << test::NO_MADE_UP_ACCOUNTS;
    const std::string writer = std::to_string(test::ORDINARY_USER);
    std::string many_writers = "writer";
    for (int n = 0; n < 2500; ++n) many_writers += ",writer";
    const test::Made_Up_Accounts accounts{
        "root:x:0:0::/root:/bin/sh\n"
        "writer:x:" + writer + ":" + writer + ":" + std::string(40000, 'w') + ":/:/bin/sh\n"
        "someone:x:4242:4242::/:/bin/sh\n",
        "root:x:0:\n"
        "writer:x:" + writer + ":\n"
        "someones:x:4242:\n"
        "listed:x:4300:writer,someone\n"
        "writers:x:4301:writer,root\n"
        "ghosts:x:4302:ghost\n"
        "crowd:x:4303:" + many_writers + "\n"
        "empty:x:4304:\n"};
    struct Case {
        const char* name;
        std::string gid;
        const char* answer;
    };
    const Case cases[] = {
        {"root's group", "0", "none"},
        {"the writer's own private group (with a long comment in the writer's entry)", writer, "none"},
        {"another user's primary group", "4242", "others"},
        {"a group listing another user", "4300", "others"},
        {"a group listing only the writer and root", "4301", "none"},
        {"a group listing a name no database knows", "4302", "others"},
        {"a group listing the writer thousands of times", "4303", "none"},
        {"a group with no member at all", "4304", "none"},
        {"a group no database knows", "4305", "others"},
    };
    for (const uid_t self : {uid_t{0}, test::ORDINARY_USER}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", asked by " + std::to_string(self));
            const Process_Result run = test::run_with_accounts(
                accounts, self, {test::files_writer_program(), "group", c.gid, std::to_string(test::ORDINARY_USER)});
            ASSERT_TRUE(run.started) << run.start_error;
            EXPECT_EQ(run.exit_code, 0) << run.err;
            EXPECT_EQ(run.out, std::string(c.answer) + "\n") << run.err;
        }
    }
}

// Asked from many threads at once, as the windows' workers ask while they
// walk their paths, every answer is the same: the enumeration of every user
// (for the groups that are someone's primary group) keeps one place in the
// list for the whole process, and one thread's walk through it never cuts
// another's short.
TEST(Accounts, ThreadsAskingAtOnceGetTheSameAnswer) {
    if (!test::accounts_can_be_made_up()) GTEST_SKIP() << test::NO_MADE_UP_ACCOUNTS;
    constexpr int THREADS = 8, ROUNDS = 300;
    const std::string writer = std::to_string(test::ORDINARY_USER);
    std::string users = "root:x:0:0::/root:/bin/sh\nwriter:x:" + writer + ":" + writer + "::/:/bin/sh\n";
    // Many users before the one whose primary group is asked about: a walk
    // through the list cut short would miss them.
    for (int n = 0; n < 200; ++n) users += "u" + std::to_string(n) + ":x:" + std::to_string(5000 + n) + ":5000::/:/bin/sh\n";
    users += "someone:x:4242:4242::/:/bin/sh\n";
    const test::Made_Up_Accounts accounts{users, "root:x:0:\nwriter:x:" + writer + ":\nsomeones:x:4242:\n"};
    const std::string all = std::to_string(THREADS * ROUNDS);
    struct Case {
        const char* name;
        std::string gid;
        std::string said;
    };
    const Case cases[] = {
        {"the writer's own group", writer, "others 0 of " + all},
        {"the last user's primary group", "4242", "others " + all + " of " + all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Process_Result run = test::run_with_accounts(
            accounts, test::ORDINARY_USER,
            {test::files_writer_program(), "groups", c.gid, writer, std::to_string(THREADS), std::to_string(ROUNDS)});
        ASSERT_TRUE(run.started) << run.start_error;
        EXPECT_EQ(run.out, c.said + "\n") << run.err;
    }
}

}  // namespace
}  // namespace inkloom
