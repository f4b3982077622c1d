#pragma once
// Who else belongs to a group, as the system's account files say: group
// write permission lets other users change a file only when its group has
// a member besides the file's owner (where every user has a group of their
// own, a file of mode 0664 is still theirs alone).

#include <sys/types.h>

#include <string>

namespace inkloom {

// Whether a user other than owner, self and root belongs to group gid: one
// listed as a member in the group file, or one whose primary group it is in
// the passwd file. A file that cannot be read, or a member listed by a name
// the passwd file does not hold, counts as such a user.
bool group_has_member_besides(gid_t gid, uid_t owner, uid_t self);

// The account files read (by default /etc/group and /etc/passwd); empty
// texts put the defaults back. For tests, which cannot add accounts to the
// system they run on.
void set_account_files(const std::string& group_file, const std::string& passwd_file);

}  // namespace inkloom
