#include "shared/change_risk.h"

#include <acl/libacl.h>
#include <sys/acl.h>

#include "shared/access_lists.h"
#include "shared/accounts.h"

namespace inkloom {

namespace {

// What the entries of an access control list let others do.
struct Writers {
    bool others_named = false;  // a named user, or a named group with a member, besides the owner, the user and root
    bool group = false;         // the owning group may write
};

// Whether the entry grants write; one whose permissions cannot be read
// counts as granting it.
bool entry_writes(acl_entry_t entry) {
    acl_permset_t permset = nullptr;
    return ::acl_get_permset(entry, &permset) != 0 || ::acl_get_perm(permset, ACL_WRITE) != 0;
}

// Who the entries of acl let write, each under the mask when there is one
// (the mask bounds the named entries and the owning group alike). An entry
// that cannot be read counts as one that lets others write.
Writers writers_of(acl_t acl, uid_t owner, uid_t self) {
    Writers out;
    bool mask_writes = true;
    acl_entry_t entry = nullptr;
    int got = 0;
    for (int which = ACL_FIRST_ENTRY; (got = ::acl_get_entry(acl, which, &entry)) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK) mask_writes = entry_writes(entry);
    }
    if (got < 0) out.others_named = true;
    if (!mask_writes || out.others_named) return out;
    for (int which = ACL_FIRST_ENTRY; (got = ::acl_get_entry(acl, which, &entry)) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) != 0) {
            out.others_named = true;
            continue;
        }
        if (!entry_writes(entry)) continue;
        if (tag == ACL_GROUP_OBJ) {
            out.group = true;
        } else if (tag == ACL_USER || tag == ACL_GROUP) {
            void* qualifier = ::acl_get_qualifier(entry);
            if (qualifier == nullptr) {
                out.others_named = true;  // whom it names cannot be told
                continue;
            }
            if (tag == ACL_USER) {
                const uid_t uid = *static_cast<uid_t*>(qualifier);
                out.others_named = out.others_named || (uid != owner && uid != self && uid != 0);
            } else {
                const gid_t gid = *static_cast<gid_t*>(qualifier);
                out.others_named = out.others_named || group_has_member_besides(gid, owner, self);
            }
            ::acl_free(qualifier);
        }
    }
    if (got < 0) out.others_named = true;
    return out;
}

}  // namespace

Change_Risk file_change_risk(int fd, const struct stat& st, uid_t self) {
    if ((st.st_mode & S_IWOTH) != 0) return Change_Risk::other_users;
    // The group class's write bit is the mask's when there is an access
    // control list: without it neither a named entry nor the group writes.
    if ((st.st_mode & S_IWGRP) == 0) return Change_Risk::none;
    const Access_List acl(fd);
    bool group_writes = true;
    if (acl.get() != nullptr) {
        const Writers writers = writers_of(acl.get(), st.st_uid, self);
        if (writers.others_named) return Change_Risk::access_list;
        group_writes = writers.group;
    } else if (!acl.unsupported()) {
        // Who may write cannot be told: counted as others, and said so.
        return Change_Risk::unreadable_access_list;
    }
    if (group_writes && group_has_member_besides(st.st_gid, st.st_uid, self)) return Change_Risk::group_members;
    return Change_Risk::none;
}

Change_Risk folder_change_risk(int fd, const struct stat& st, uid_t self) {
    if (st.st_uid != self && st.st_uid != 0) return Change_Risk::another_owner;
    if ((st.st_mode & S_ISVTX) != 0) return Change_Risk::none;
    return file_change_risk(fd, st, self);
}

}  // namespace inkloom
