#include "platform/assets_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "shared/change_risk.h"
#include "shared/errors.h"

namespace inkloom {

namespace {

// Why someone besides the user and root can add, rename or replace names
// in the folder open at fd; empty when no one can. Unlike a folder a link
// is followed in, a sticky one is no safer: a name added there is enough.
std::string others_can_change(int fd, uid_t self) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno_text(errno);
    if (st.st_uid != self && st.st_uid != 0) return "another user owns it";
    switch (file_change_risk(fd, st, self)) {
        case Change_Risk::none: return "";
        case Change_Risk::another_owner: return "another user owns it";
        case Change_Risk::access_list: return "its access control list lets other users write it";
        case Change_Risk::group_members: return "other members of its group can write it";
        case Change_Risk::unreadable_access_list: return "its access control list cannot be read";
        case Change_Risk::other_users: break;
    }
    return "other users can write it";
}

}  // namespace

Write_Target walk_to_assets_folder(const std::string& path) {
    Write_Target folder = walk_to_folder(path, Folder_Walk::make);
    if (!folder.refusal.empty()) return folder;
    const std::string why = others_can_change(folder.folder.get(), ::geteuid());
    if (!why.empty()) {
        folder.refusal = path + " is not used: " + why;
        folder.folder = Fd();
    }
    return folder;
}

}  // namespace inkloom
