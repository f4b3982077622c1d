#pragma once
// The walk of a path that a write, or a private folder, goes to: one
// element at a time through open folder handles, links judged where they
// stand, so that what is done afterwards is done in the very folder the
// walk reached.

#include <sys/stat.h>

#include <string>

#include "shared/fd.h"

namespace inkloom {

// Where a write goes: the handle of the folder that holds the target and
// the target's name in it, found by one walk of the target's path.
//
// The walk goes element by element through folder handles: each element
// is looked at in the folder that holds it without following it, and each
// folder is opened from the handle of the one above, so what is written
// lands in the folder the walk reached, whatever another user renames or
// swaps on the path meanwhile. A link (at the path or at any folder on the
// way, also one whose file does not exist yet) is read in its folder and
// followed from there, so the file it names is written and the link stays,
// when it is the user's own (its owner is the program's effective uid) or
// root's; a link owned by another user is never followed: the refusal is
// "<link> is a link owned by another user". No link at all is followed in
// a folder that someone other than the user and root can change
// (folder_change_risk): "<link> is a link in a folder that another user
// owns", "... that other users can write", "... whose access control list
// lets other users write it", "... that other members of its group can
// write" or "... whose access control list cannot be read". Only a regular
// file is replaced: when what the path names (its links followed) is a
// folder the refusal is "Is a directory", and when it is a device, a FIFO
// or a socket it is "<path> is not a regular file".
// Nothing is looked up from the top again: every writer works through the
// folder handle (write_into and the others in shared/replacing_writes.h).
struct Write_Target {
    Fd folder;            // the folder that holds the target (O_PATH); for a folder walk, the folder itself
    std::string name;     // the target's name in folder (empty for a folder walk)
    std::string shown;    // the path as the walk reached it, in the form it was given, for messages
    std::string refusal;  // why nothing may be written there; empty otherwise
    bool exists = false;  // something stands at name (st says what, no link followed)
    struct stat st {};
    bool missing_folder = false;  // write_refusal's walk: a folder on the way does not exist yet
    // Whether the target is a regular file of the user's own, whose
    // permissions (access control list, group, mode) a new file at its name
    // keeps. Any other new file gets what a file made in its folder gets:
    // another user's are never taken (a file they left open to everyone,
    // 0666, would stay so under the writer's name).
    bool replaces_own_file() const;
};

// The target of a write to the file at path, with its refusal.
Write_Target walk_to_file(const std::string& path);
// The target of a write to name (a path relative to the folder) in the
// folder that an earlier walk reached, walked on from that folder's handle
// by the same rules; the folder walk's refusal when it has one.
Write_Target walk_to_file_in(const Write_Target& folder, const std::string& name);

// The file at path as a reader reaches it, by the same rules as a write:
// a link (at the path or on its way) is followed only where walk_to_file
// would follow it, the user's own or root's in a folder that no one else
// can change, so that another user cannot point the reader at a file of
// the user's that they may not read themselves (and have its bytes drawn
// into a file they may read). The refusal is the walk's alone, naming the
// link or the folder; otherwise exists and st tell what stands at name in
// folder (never a link: open it there with O_NOFOLLOW), and a path that
// ends at a folder reaches that folder, with the name ".".
Write_Target walk_to_read(const std::string& path);

// What a walk to a folder does with folders that are missing, and which
// folders it goes through.
enum class Folder_Walk {
    existing,  // every folder exists: a missing one is refused
    make,      // missing folders are made (mode 0777 before the umask), each in the handle of the one above
    // Every folder exists, and every folder the walk goes through, the
    // folder itself and "/" included, is one that no one but the user and
    // root can change (folder_change_risk), so that its path, as the walk
    // reached it, names the same folders for as long as the program runs:
    // else the refusal names the first that is not and why ("another user
    // owns <folder>", "other users can write <folder>", "the access control
    // list of <folder> lets other users write it", "other members of the
    // group of <folder> can write it", "the access control list of <folder>
    // cannot be read"); a folder the walk cannot reach is named with the
    // system's reason ("<folder>: Permission denied"). For the place of the
    // program's private folders ($TMPDIR), whose path child programs are
    // given.
    guarded,
};
// The target that is the folder itself (its handle, an empty name), for
// work done inside it afterwards (making, listing, removing, touching) that
// must stay in that very folder whatever is renamed on its path meanwhile.
// A link on the way is followed or refused by the same rules, and nothing
// is made below a refused one. Its shown path is the folder's path as the
// walk reached it: with every link on the way resolved, in the form the
// path was given (relative stays relative).
Write_Target walk_to_folder(const std::string& folder, Folder_Walk how);
// walk_to_folder of name (a path relative to the folder) walked on from
// the handle of a folder an earlier walk reached; that walk's refusal when
// it has one.
Write_Target walk_to_folder_in(const Write_Target& folder, const std::string& name, Folder_Walk how);

// Why a write to path would be refused as things stand (a link that is not
// followed, a target that is no regular file), empty when nothing refuses
// it; a folder on the way that does not exist yet is no refusal (a write
// that makes its folders first makes it). For writers that check their
// target long before they write (an export, before it draws its pages).
std::string write_refusal(const std::string& path);

// Makes folder with its missing parents: walk_to_folder(folder,
// Folder_Walk::make)'s refusal, empty on success (a folder that exists
// already is fine).
std::string make_folders(const std::string& folder);

// A write's reason for path with path named once: as it is when it names
// the path or an element on its way already (a refusal of a link there,
// which keeps the form path was given in), else "<path>: <reason>".
std::string reason_naming(const std::string& path, const std::string& reason);

}  // namespace inkloom
