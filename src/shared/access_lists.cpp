#include "shared/access_lists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

}  // namespace inkloom
