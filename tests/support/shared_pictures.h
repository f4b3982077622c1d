#pragma once
// A project of the user's in a shared sticky folder whose panel pictures
// another user may swap for links, for the tests of the programs that read
// panel pictures (both exports, as root and as an ordinary user).

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "shared/process.h"
#include "support/other_users.h"

namespace inkloom::test {

// What stands at p2's picture, pics/p2.png.
enum class Picture_Link {
    theirs,             // another user's (nobody's) link to the photo, in pics open to all (the writer's, 0777)
    own_in_open_folder, // the writer's own link to the photo, in pics open to all
    theirs_on_the_way,  // pics is another user's link to the private folder, where p2.png is the photo
    own_in_own_folder,  // the writer's own link to the photo, in pics of the writer's (0755)
};

// In a folder every user can reach: share (root's, 1777, as /tmp is) holds
// the writer's project "comic.comic.json", one page of two panels p1 and p2
// whose pictures are p1.png (a PNG of the writer's beside the project)
// and pics/p2.png (make_p2 makes it), which the project file keeps as
// "./p1.png" and "./pics/p2.png" (the console shows them so); private (the
// writer's, 0700) holds the writer's photo p2.png (0600), a PNG that no
// one else may read; tmpdir and home are the writer's own (0700).
class Shared_Pictures_Scene {
public:
    // writer: root or ORDINARY_USER.
    explicit Shared_Pictures_Scene(uid_t writer);

    // The program's console (a copy of program every user can run, made at
    // the first run), run as the writer in share with both service keys unset, TMPDIR and HOME the
    // writer's own: "open comic.comic.json", the commands, "quit".
    Process_Result console(const std::string& program, const std::vector<std::string>& commands) const;

    // Makes pics (anew) and pics/p2.png as how says; the refusal a read of
    // it is to give ("./pics/p2.png is a link owned by another user"), empty
    // when it is read.
    std::string make_p2(Picture_Link how) const;

    uid_t writer;
    Reachable_Folder base;
    std::string share;
    std::string pics;
    std::string photo;
    std::string photo_bytes;  // what photo.png holds
    std::string tmpdir;
    std::string home;

private:
    mutable std::map<std::string, std::string> copies_;  // program -> its copy in base
};

}  // namespace inkloom::test
