#pragma once
// Who else belongs to a group, as the system's user and group databases
// (whatever the name service is set to ask: the account files, a directory
// service, systemd's dynamic users) tell it: group write permission lets
// other users change a file only when its group has a member besides the
// file's owner (where every user has a group of their own, a file of mode
// 0664 is still theirs alone).

#include <sys/types.h>

namespace inkloom {

// Whether a user other than owner, self and root belongs to group gid: one
// listed as a member of the group, or one whose primary group it is. A
// group the databases do not know (a number with no entry, a group of a
// directory that cannot be reached), a member listed by a name no user
// database knows, and a database that fails to answer all count as such a
// user: nobody can say that the group is the owner's alone.
bool group_has_member_besides(gid_t gid, uid_t owner, uid_t self);

}  // namespace inkloom
