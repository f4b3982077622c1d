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

#include <gtest/gtest.h>

#include "shared/process.h"

namespace inkloom::test {

// An ordinary user with no account (uid and gid 12345): a writer who is
// not root.
inline constexpr uid_t ORDINARY_USER = 12345;

// setpriv's words that run what follows as nobody, and as ORDINARY_USER.
std::vector<std::string> as_nobody();
std::vector<std::string> as_ordinary_user();

// A fresh folder (root's, 0755) that every user can reach, wherever the
// checkout and $TMPDIR are: made under the first of $TMPDIR, /tmp, /var/tmp
// and / that every user may pass on the whole way down, and removed with
// everything in it. Another user's steps get their folders and programs
// here: a checkout under a 0700 home, or a TMPDIR only its user may enter
// (/tmp/user/0), is out of their reach.
class Reachable_Folder {
public:
    Reachable_Folder();
    ~Reachable_Folder();
    Reachable_Folder(const Reachable_Folder&) = delete;
    Reachable_Folder& operator=(const Reachable_Folder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // A copy of the program file at program in this folder (mode 0755), for
    // another user to run; its path.
    std::string copy_of(const std::string& program) const;

private:
    std::string path_;
};

// Adds entries to the access control list of path (setfacl -m entries,
// such as "u:nobody:rwx" or "d:g:4242:rwx"), as an owner grants another
// user access on a shared machine.
void add_acl_entries(const std::string& path, const std::string& entries);

// What getfacl says of path, ids as numbers, without the "# file:" line
// (so that two files can be compared): owner, group, flags and every entry
// with its effective rights.
std::string acl_text(const std::string& path);

// A folder at path that nobody owns and anyone may write (0777, not sticky).
void make_shared_folder(const std::string& path);
// A folder (made when missing) given to owner with mode.
void give_folder(const std::string& path, uid_t owner, mode_t mode);

// What the other user does, over and over, in a shared folder.
enum class Other_User_Race {
    // Every new temporary file of a write (".<name>.tmp-*") in folder is
    // exchanged for nobody's link to outside (a file outside the shared
    // folder), and dropped.
    swap_temporary_files,
    // folder (a folder in a shared folder) trades places with nobody's link
    // to outside (a folder), by renameat2(RENAME_EXCHANGE).
    swap_folder_for_link,
};

// A loop of nobody (python3 -I under setpriv) racing the program's writes,
// for ten minutes at most; it ends when the object goes (first asked, then
// killed, by its process id). It talks through files in control (a folder
// apart from the race): it says when it is ready, when its first swap fell
// while the writes ran, and at its end how many swaps it made. A swap of a
// temporary file counts only when it took away a regular file of another
// user's (the writer's temporary file), not a name already gone or a link.
class Other_User_Loop {
public:
    Other_User_Loop(Other_User_Race race, const std::string& folder, const std::string& outside,
                    const std::string& control);
    ~Other_User_Loop();
    Other_User_Loop(const Other_User_Loop&) = delete;
    Other_User_Loop& operator=(const Other_User_Loop&) = delete;

    // Waits (20 seconds at most) until the loop has set itself up and
    // races. False when it ended instead.
    bool wait_until_ready();
    // Tells the loop that the writes begin: from here on the swaps count
    // as made while the writes run, until the loop is stopped.
    void writes_begin();
    // Whether the loop has said that a swap fell while the writes ran.
    bool has_hit() const;
    struct Counts {
        long swaps = -1;          // all the swaps it made (-1: it said nothing)
        long while_writing = -1;  // those made after writes_begin and before stop
    };
    // Ends the loop (the writes have ended); what it counted.
    Counts stop();

private:
    std::string control_file(const std::string& name) const { return control_ + "/" + name; }
    pid_t pid_ = -1;
    std::string control_;
    Counts counts_;
};

// A shared folder where writes go while nobody races them, in a folder of
// its own that every user can reach: shared (nobody's, 0777, not sticky)
// holds target (nobody's, 0777), the folder written into; outside (the
// writer's, 0755) holds a file "precious" that the other user's links
// name; control holds the other user's loop's notes. All of it goes with
// the scene.
struct Shared_Folder_Scene {
    explicit Shared_Folder_Scene(uid_t writer);
    Reachable_Folder base;
    std::string shared;
    std::string target;
    std::string outside;
    std::string outside_file;
    std::string control;
    // Every name below outside with the bytes of the files.
    std::map<std::string, std::string> outside_now() const;
    std::map<std::string, std::string> outside_before;
};

// A folder (root's, 0700) for the writer's private temporary folders
// ($TMPDIR) while it writes into the scene, removed with everything in it:
// on the file system of the scene's target, where a finished file in a
// private folder is renamed into place and no temporary file of it ever
// stands in the target's folder, or on another file system, where it is
// copied into place through a temporary file there. Another file system is
// the first of /dev/shm, /run/shm, /tmp and /var/tmp that is not the
// target's; path() is empty when there is none.
class Writer_Tmpdir {
public:
    Writer_Tmpdir(const Shared_Folder_Scene& scene, bool same_file_system);
    ~Writer_Tmpdir();
    Writer_Tmpdir(const Writer_Tmpdir&) = delete;
    Writer_Tmpdir& operator=(const Writer_Tmpdir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// What the writes did while the other user raced them.
struct Race_Outcome {
    long swaps = -1;                 // how often the other user swapped
    long swaps_while_writing = -1;   // of those, how many fell while the writes ran
    int writes = 0;                  // calls of write
    int succeeded = 0;               // writes that reported success
    std::vector<std::string> failures;  // the reasons of the others
};

// The most rounds of writes race_writes runs: enough that a loop whose
// exchanges wait behind the writer's renames and flushes on a loaded
// machine still meets the writes.
inline constexpr int RACE_ROUNDS = 40;

// Runs write(n) for n = 0, 1, ... in rounds of count while the race runs on
// folder (the scene's target when empty; a folder below it that nobody may
// write, for temporary files made there). A further round (RACE_ROUNDS in
// all at most) runs, with the next n, while no swap has yet fallen among
// the writes. write returns the reason of a failure, empty on success. The
// other user's loop ends before it returns or throws.
Race_Outcome race_writes(const Shared_Folder_Scene& scene, Other_User_Race race, int count,
                         const std::function<std::string(int)>& write, const std::string& folder = "");

// Whether the other user's race met the writes: a swap fell while they
// ran (for temporary files, one that took a writer's temporary file away).
// Its message says what the loop counted.
testing::AssertionResult race_ran(const Race_Outcome& outcome);

// Runs argv as ORDINARY_USER.
Process_Result run_as_ordinary_user(const std::vector<std::string>& argv);

// The lines of the account files that the system's user and group
// databases read for one run of run_with_accounts.
struct Made_Up_Accounts {
    std::string passwd;  // "name:x:uid:gid::home:shell" lines
    std::string group;   // "name:x:gid:member,member" lines
};

// Runs argv as writer (root, or another uid and its own gid through
// setpriv) while the system's user and group databases answer from made-up
// account files: in a mount namespace of the run's own (unshare), the files
// are bound over /etc/passwd and /etc/group, so the name service reads
// them as it reads the system's own, which stay as they were. For steps
// where who belongs to a group decides. False from accounts_can_be_made_up
// where no mount namespace can be made (the tests then skip, saying so).
Process_Result run_with_accounts(const Made_Up_Accounts& accounts, uid_t writer, const std::vector<std::string>& argv);
// run_with_accounts with /proc hidden (an empty file system over it), as on
// a machine or in a container that has none.
Process_Result run_without_proc(const Made_Up_Accounts& accounts, uid_t writer, const std::vector<std::string>& argv);
bool accounts_can_be_made_up();
inline constexpr const char* NO_MADE_UP_ACCOUNTS = "no mount namespace here: the account files cannot be made up";

// A group id that none of the system's group databases knows (the first
// from 4242 up that getgrgid does not find).
gid_t group_no_database_knows();

// The test-only writer program (tests/shared/files_writer.cpp), as a copy
// that every user can run (made once in a Reachable_Folder that goes when
// the test program ends).
std::string files_writer_program();

}  // namespace inkloom::test
