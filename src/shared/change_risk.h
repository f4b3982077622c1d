#pragma once
// The rule of who else can change a file or a folder: the owner, the mode
// bits, the access control list and the groups they name, as the system
// knows them. A link is followed only in a folder no one else can change,
// a .env gives keys only when no one else can rewrite it, and private
// folders are made only under a TMPDIR no one else can rearrange.

#include <sys/stat.h>
#include <sys/types.h>

namespace inkloom {

// How someone other than the user (the effective uid self) and root can
// change a file or folder.
enum class Change_Risk {
    none,
    another_owner,  // a folder that another user (not root) owns: theirs to rearrange, whatever its mode
    other_users,    // anyone may write it
    access_list,    // its access control list lets a user (or a group with a member) besides the owner write
    group_members,  // its group may write, and the group has a member besides its owner and the user
    // Its group class may write, and its access control list, which says
    // who that is, cannot be read (a folder the user may not list, with no
    // /proc to read it through): counted as letting others write.
    unreadable_access_list,
};

// For a file's contents: the write bits of others, an entry of its access
// control list that lets someone else write (a named user other than the
// owner, the user and root; a named group with such a member), and the
// group's write bit when the group has such a member
// (group_has_member_besides). fd is a descriptor of the very file st tells
// of (O_PATH will do), through which its access control list is read
// (Access_List); one that cannot be read counts as letting others write.
Change_Risk file_change_risk(int fd, const struct stat& st, uid_t self);

// For a folder, whose entries can be renamed or replaced: safe only when
// it is the user's or root's and no one else can write it; a sticky folder
// (such as /tmp) counts as safe when it is the user's or root's, since
// there nobody else can rename or remove what the user or root put there.
// fd as for file_change_risk.
Change_Risk folder_change_risk(int fd, const struct stat& st, uid_t self);

}  // namespace inkloom
