#pragma once
// Access control lists read through open descriptors: who else a file or a
// folder lets in (shared/change_risk.h), and the permissions a file the
// program replaces passes on to the new one (shared/replacing_writes.h).

#include <sys/acl.h>
#include <sys/stat.h>

#include <string>

namespace inkloom {

// The access control list of the file or folder open at fd, freed when it
// goes. A handle opened with O_PATH (the walks' folder handles) gives no
// extended attribute itself: it is read through its name under /proc,
// which leads to the very same file whatever is renamed meanwhile, or,
// where /proc is missing, for a folder, through the folder opened from the
// handle itself (".").
class Access_List {
public:
    explicit Access_List(int fd);
    ~Access_List();
    Access_List(const Access_List&) = delete;
    Access_List& operator=(const Access_List&) = delete;
    // The list; nullptr when it could not be read.
    acl_t get() const { return acl_; }
    // The file system keeps no access control lists: the mode bits alone say who may do what.
    bool unsupported() const { return unsupported_; }
    // Why it could not be read (errno), 0 when it was read.
    int error() const { return error_; }

private:
    acl_t acl_ = nullptr;
    bool unsupported_ = false;
    int error_ = 0;
};

// Gives the file open at to (a file of the program's own user) the
// permissions of the file open at model (O_PATH will do; st tells of it):
// its owning group, its access control list whole (named entries, mask and
// all, so whatever to held before, a folder's inherited default entries
// included, is gone), and with them the permission bits they stand for;
// the mode bits alone where the file system keeps no lists. When the
// model's group cannot be given (a group the user is no longer in), the
// owning group's entry loses its write permission, so that the group to
// has instead gains nothing. The reason on failure (errno's text), empty
// on success.
std::string give_permissions_of(int model, const struct stat& st, int to);

}  // namespace inkloom
