#pragma once
// Steps of a test run as users other than the tests' own (root): nobody as
// the other user of a shared folder, racing the program's writes there, and
// an ordinary user as the writer, for whom root's links are the system's
// and nobody's are another user's.

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shared/process.h"

namespace inkloom::test {

// An ordinary user with no account (uid and gid 12345): a writer who is
// not root.
inline constexpr uid_t ORDINARY_USER = 12345;

// setpriv's words that run what follows as nobody, and as ORDINARY_USER.
std::vector<std::string> as_nobody();
std::vector<std::string> as_ordinary_user();

// A folder at path that nobody owns and anyone may write (0777, not sticky).
void make_shared_folder(const std::string& path);
// A folder (made when missing) given to owner with mode.
void give_folder(const std::string& path, uid_t owner, mode_t mode);

// What the other user does, over and over, in a shared folder.
enum class Other_User_Race {
    // Every new temporary file of a write (".<name>.tmp-*") in folder is
    // replaced by nobody's link to outside (a file outside the shared folder).
    swap_temporary_files,
    // folder (a folder in a shared folder) trades places with nobody's link
    // to outside (a folder), by renameat2(RENAME_EXCHANGE).
    swap_folder_for_link,
};

// A loop of nobody (python3 -I under setpriv) racing the program's writes
// for at most a minute; it ends when the object goes (first asked, then
// killed, by its process id) and says how many swaps it made.
class Other_User_Loop {
public:
    Other_User_Loop(Other_User_Race race, const std::string& folder, const std::string& outside);
    ~Other_User_Loop();
    Other_User_Loop(const Other_User_Loop&) = delete;
    Other_User_Loop& operator=(const Other_User_Loop&) = delete;

    // Waits (a few seconds at most) until the loop has made its first swap,
    // so that the writes race it from the start. False when it did not.
    bool wait_until_racing();
    // Ends the loop; the number of swaps it made (-1 when it said nothing).
    long stop();

private:
    pid_t pid_ = -1;
    std::string stop_file_;
    std::string count_file_;
    long swaps_ = -1;
};

// A shared folder where writes go while nobody races them: base/shared
// (nobody's, 0777, not sticky) holds base/shared/d (nobody's, 0777), the
// folder written into; base/outside (the writer's, 0755) holds a file
// "precious" that the other user's links name.
struct Shared_Folder_Scene {
    Shared_Folder_Scene(const std::string& base, uid_t writer);
    std::string shared;
    std::string target;
    std::string outside;
    std::string outside_file;
    // Every name below outside with the bytes of the files.
    std::map<std::string, std::string> outside_now() const;
    std::map<std::string, std::string> outside_before;
};

// What the writes did while the other user raced them.
struct Race_Outcome {
    long swaps = -1;          // how often the other user swapped
    int succeeded = 0;        // writes that reported success
    std::vector<std::string> failures;  // the reasons of the others
};

// Runs write(n) for n = 0 .. count - 1 while the race runs on folder (the
// scene's target when empty; a folder below it that nobody may write, for
// temporary files made there); write returns the reason of a failure,
// empty on success.
Race_Outcome race_writes(const Shared_Folder_Scene& scene, Other_User_Race race, int count,
                         const std::function<std::string(int)>& write, const std::string& folder = "");

// Runs argv as ORDINARY_USER.
Process_Result run_as_ordinary_user(const std::vector<std::string>& argv);

// The test-only writer program (tests/shared/files_writer.cpp).
std::string files_writer_program();

}  // namespace inkloom::test
