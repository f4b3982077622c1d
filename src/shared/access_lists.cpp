#include "shared/access_lists.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "shared/errors.h"
#include "shared/fd.h"

namespace inkloom {

Access_List::Access_List(int fd) {
    acl_ = ::acl_get_fd(fd);
    if (acl_ == nullptr && errno == EBADF) {
        char name[64];
        std::snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
        acl_ = ::acl_get_file(name, ACL_TYPE_ACCESS);
        if (acl_ == nullptr && errno == ENOENT) {
            // No /proc: a folder is opened for reading from its own handle.
            const int proc_error = errno;
            const Fd folder(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (folder.ok()) {
                acl_ = ::acl_get_fd(folder.get());
            } else {
                errno = errno == ENOTDIR ? proc_error : errno;
            }
        }
    }
    error_ = acl_ == nullptr ? errno : 0;
    unsupported_ = error_ == ENOTSUP || error_ == EOPNOTSUPP;
}

Access_List::~Access_List() {
    if (acl_ != nullptr) ::acl_free(acl_);
}

namespace {

// Takes write permission from the owning group's entry of acl; false when
// the entry cannot be changed.
bool take_group_write(acl_t acl) {
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP_OBJ) continue;
        acl_permset_t permset = nullptr;
        return ::acl_get_permset(entry, &permset) == 0 && ::acl_delete_perm(permset, ACL_WRITE) == 0 &&
               ::acl_set_permset(entry, permset) == 0;
    }
    return false;
}

}  // namespace

std::string give_permissions_of(int model, const struct stat& st, int to) {
    struct stat now {};
    if (::fstat(to, &now) != 0) return errno_text(errno);
    bool group_kept = true;
    if (now.st_gid != st.st_gid && ::fchown(to, static_cast<uid_t>(-1), st.st_gid) != 0) {
        if (errno != EPERM) return errno_text(errno);
        group_kept = false;
    }
    const mode_t bits = st.st_mode & (group_kept ? 0777 : 0757);
    const Access_List list(model);
    if (list.get() == nullptr && !list.unsupported()) return errno_text(list.error());
    if (list.get() != nullptr && !group_kept && !take_group_write(list.get())) {
        return errno_text(errno != 0 ? errno : EINVAL);
    }
    // A model without a list (its file system keeps none) stands for the
    // list its bits make, which also drops any entry to held.
    acl_t from_bits = list.get() == nullptr ? ::acl_from_mode(bits) : nullptr;
    if (list.get() == nullptr && from_bits == nullptr) return errno_text(errno);
    const int set = ::acl_set_fd(to, list.get() != nullptr ? list.get() : from_bits);
    const int set_error = errno;
    if (from_bits != nullptr) ::acl_free(from_bits);
    if (set == 0) return "";
    // The new file's file system keeps no lists: the bits alone.
    if (set_error == ENOTSUP || set_error == EOPNOTSUPP) {
        return ::fchmod(to, bits) == 0 ? std::string() : errno_text(errno);
    }
    return errno_text(set_error);
}

}  // namespace inkloom
