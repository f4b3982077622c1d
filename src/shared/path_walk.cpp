#include "shared/path_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <utility>
#include <vector>

#include "shared/change_risk.h"
#include "shared/errors.h"
#include "shared/file_reads.h"

namespace inkloom {

namespace {

// A folder handle that names the folder itself and never a link: the walk
// below opens every folder this way, from the handle of the folder above.
constexpr int FOLDER_HANDLE_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string joined_element(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder above done, where every element of done is a real folder (no
// link), so dropping the last element is what the kernel's ".." does.
std::string folder_above(const std::string& done) {
    if (done == "/") return done;
    if (done.empty() || done == ".") return "..";
    const std::size_t slash = done.rfind('/');
    const std::string last = slash == std::string::npos ? done : done.substr(slash + 1);
    if (last == "..") return done + "/..";
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : done.substr(0, slash);
}

std::deque<std::string> path_elements(const std::string& path) {
    std::deque<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) out.emplace_back(path, start, end - start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

// What a write's walk is after.
enum class Walk_Goal {
    file,         // the last element is the file written; every folder on the way exists
    check,        // as file, but a folder missing on the way ends the walk without a refusal
    read,         // as file, and a path that ends at a folder reaches it (name "."): the reader judges it
    make_folder,  // every element is a folder; missing ones are made
    folder,       // every element is an existing folder
    guarded,      // as folder, and every folder gone through is one no one else can change
};

// Why a link in the folder here is not followed; empty when it is. The
// user's own links and root's (the system's own, such as a /home that
// points elsewhere; root could write anywhere anyway) are followed, but no
// link of another user: whoever planted it would choose where the writer's
// file goes. Nor any link at all in a folder that someone else can change
// (see folder_change_risk): there they can rename a link of the user's
// own, or put theirs in its place, between a look and a use.
std::string link_refusal(int here, const struct stat& link, uid_t self) {
    if (link.st_uid != self && link.st_uid != 0) return " is a link owned by another user";
    struct stat folder {};
    if (::fstat(here, &folder) != 0) return ": " + errno_text(errno);
    switch (folder_change_risk(here, folder, self)) {
        case Change_Risk::none: return "";
        case Change_Risk::another_owner: return " is a link in a folder that another user owns";
        case Change_Risk::access_list: return " is a link in a folder whose access control list lets other users write it";
        case Change_Risk::group_members: return " is a link in a folder that other members of its group can write";
        case Change_Risk::unreadable_access_list: return " is a link in a folder whose access control list cannot be read";
        case Change_Risk::other_users: break;
    }
    return " is a link in a folder that other users can write";
}

// Why the folder open at here, reached as shown, is not one that only the
// user and root can change; empty when it is.
std::string guard_refusal(int here, const std::string& shown, uid_t self) {
    struct stat st {};
    if (::fstat(here, &st) != 0) return shown + ": " + errno_text(errno);
    switch (folder_change_risk(here, st, self)) {
        case Change_Risk::none: return "";
        case Change_Risk::another_owner: return "another user owns " + shown;
        case Change_Risk::access_list: return "the access control list of " + shown + " lets other users write it";
        case Change_Risk::group_members: return "other members of the group of " + shown + " can write it";
        case Change_Risk::unreadable_access_list: return "the access control list of " + shown + " cannot be read";
        case Change_Risk::other_users: break;
    }
    return "other users can write " + shown;
}

// Walks given element by element through folder handles (see Walk_Goal).
// Every element is looked at in the handle of the folder that holds it,
// without following it; a folder is then opened from that handle (and
// looked at again when it changed in between); a link is read in that
// handle and its target walked from there (an absolute one from "/") by
// the same rules, ".." going back to the folder the walk came from, as the
// kernel takes it. More links than the kernel follows in one lookup (a
// loop) are refused with the kernel's reason. Nothing is looked up from
// the top again: what is then done with the target is done through the
// folder handle. The shown path keeps the form it was given in (relative
// stays relative, a leading "./" stays), so messages name what the user
// typed; a guarded walk takes a relative path from the working folder's
// path, so that every folder from "/" down is judged.
Write_Target walk_path(std::string given, Walk_Goal goal, const Write_Target* from = nullptr) {
    constexpr int MAX_LINKS = 40;     // the kernel's own limit on links in one lookup
    constexpr int MAX_RETRIES = 100;  // elements looked at again after they changed under the walk
    // Folders made (or found made by someone else meanwhile) before the
    // walk gives up: more than any path holds, so only a folder removed
    // again and again ends it.
    constexpr int MAX_FOLDERS_MADE = 4096;
    const uid_t self = ::geteuid();
    Write_Target out;
    if (given.empty()) {
        out.refusal = errno_text(ENOENT);
        return out;
    }
    const bool file_goal = goal == Walk_Goal::file || goal == Walk_Goal::check || goal == Walk_Goal::read;
    const bool guarded = goal == Walk_Goal::guarded;
    if (guarded && given.front() != '/' && from == nullptr) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) {
            out.refusal = errno_text(errno);
            return out;
        }
        given = joined_element(cwd, given);
    }
    std::deque<std::string> todo = path_elements(given);
    std::string done = given.front() == '/' ? "/" : from != nullptr ? from->shown : "";
    std::vector<Fd> folders;  // the folders walked into, the last one where the walk stands
    // The system's reason for the element at where; a guarded walk names
    // it, as the folder its caller wanted is not the one that failed.
    const auto failed = [&](const std::string& where, int code) {
        out.refusal = guarded ? where + ": " + errno_text(code) : errno_text(code);
    };
    // A folder the walk now stands in: judged first when the walk is guarded.
    const auto enter = [&](Fd folder, const std::string& shown) {
        if (guarded) {
            out.refusal = guard_refusal(folder.get(), shown, self);
            if (!out.refusal.empty()) return false;
        }
        folders.push_back(std::move(folder));
        return true;
    };
    const auto start_at = [&](const char* top) {
        folders.clear();
        Fd fd(::open(top, FOLDER_HANDLE_FLAGS));
        if (!fd.ok()) {
            failed(top, errno);
            return false;
        }
        return enter(std::move(fd), top);
    };
    if (from != nullptr && given.front() != '/') {
        // On from the folder an earlier walk reached, as if its path went on.
        Fd here(from->folder.ok() ? ::fcntl(from->folder.get(), F_DUPFD_CLOEXEC, 0) : -1);
        if (!here.ok()) {
            out.refusal = errno_text(from->folder.ok() ? errno : EBADF);
            return out;
        }
        if (!enter(std::move(here), done.empty() ? "." : done)) return out;
    } else if (!start_at(given.front() == '/' ? "/" : ".")) {
        return out;
    }
    int links = 0;
    int retries = 0;
    int folders_made = 0;
    while (!todo.empty()) {
        const std::string name = std::move(todo.front());
        todo.pop_front();
        if (name == ".") {
            if (done.empty()) done = ".";  // a leading "./" stays as written
            continue;
        }
        if (name == "..") {
            done = folder_above(done);
            if (folders.size() > 1) {
                folders.pop_back();
            } else {
                Fd up(::openat(folders.back().get(), "..", FOLDER_HANDLE_FLAGS));
                if (!up.ok()) {
                    failed(done.empty() ? "." : done, errno);
                    return out;
                }
                folders.pop_back();
                if (!enter(std::move(up), done.empty() ? "." : done)) return out;
            }
            continue;
        }
        const int here = folders.back().get();
        const std::string next = joined_element(done, name);
        const bool last = file_goal && todo.empty();
        struct stat st {};
        if (::fstatat(here, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                failed(next, errno);
                return out;
            }
            if (last) {
                out.name = name;
                out.shown = next;
                out.folder = std::move(folders.back());
                return out;
            }
            if (goal == Walk_Goal::check) {
                out.missing_folder = true;
                return out;
            }
            if (goal != Walk_Goal::make_folder) {
                failed(next, ENOENT);
                return out;
            }
            // Made here, then looked at again like any other element (what
            // stands there by then is what the walk goes by).
            const bool made = ::mkdirat(here, name.c_str(), 0777) == 0;
            const int make_error = errno;
            if ((!made && make_error != EEXIST) || ++folders_made > MAX_FOLDERS_MADE) {
                out.refusal = errno_text(made || make_error == EEXIST ? ELOOP : make_error);
                return out;
            }
            todo.push_front(name);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            const std::string why = link_refusal(here, st, self);
            if (!why.empty()) {
                out.refusal = next + why;
                return out;
            }
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(here, name.c_str(), target, sizeof target);
            int problem = 0;
            if (n < 0) {
                problem = errno;
            } else if (n == 0) {
                problem = ENOENT;
            } else if (n == static_cast<ssize_t>(sizeof target)) {
                problem = ENAMETOOLONG;
            } else if (++links > MAX_LINKS) {
                problem = ELOOP;
            }
            if (problem != 0) {
                failed(next, problem);
                return out;
            }
            const std::string text(target, static_cast<std::size_t>(n));
            std::deque<std::string> elements = path_elements(text);
            todo.insert(todo.begin(), elements.begin(), elements.end());
            if (text.front() == '/') {
                done = "/";
                if (!start_at("/")) return out;
            }
            continue;
        }
        if (last) {
            out.name = name;
            out.shown = next;
            out.exists = true;
            out.st = st;
            out.folder = std::move(folders.back());
            return out;
        }
        if (!S_ISDIR(st.st_mode)) {
            failed(next, ENOTDIR);
            return out;
        }
        Fd sub(::openat(here, name.c_str(), FOLDER_HANDLE_FLAGS));
        const int open_error = errno;
        struct stat opened {};
        const bool same = sub.ok() && ::fstat(sub.get(), &opened) == 0 && opened.st_dev == st.st_dev &&
                          opened.st_ino == st.st_ino;
        if (!same) {
            // Something else took its place between the look and the open.
            const bool changed = sub.ok() || open_error == ELOOP || open_error == ENOTDIR || open_error == ENOENT;
            if (!changed || ++retries > MAX_RETRIES) {
                failed(next, changed ? ELOOP : open_error);
                return out;
            }
            todo.push_front(name);
            continue;
        }
        if (!enter(std::move(sub), next)) return out;
        done = next;
    }
    // The path ends at a folder: "/", ".", "..", or each element for a folder goal.
    if (goal == Walk_Goal::read) {
        out.name = ".";
        out.shown = done.empty() ? "." : done;
        out.exists = ::fstat(folders.back().get(), &out.st) == 0;
        out.folder = std::move(folders.back());
        return out;
    }
    if (file_goal) {
        out.refusal = errno_text(EISDIR);
        return out;
    }
    out.shown = done.empty() ? "." : done;
    out.folder = std::move(folders.back());
    return out;
}

// Only a regular file is ever replaced: a folder is refused as the rename
// would refuse it ("Is a directory"), and a device, a FIFO or a socket with
// "<path> is not a regular file" (replacing /dev/null, or a FIFO another
// program reads, would break what uses it).
std::string target_refusal(const Write_Target& walk) {
    if (!walk.refusal.empty()) return walk.refusal;
    if (!walk.exists || S_ISREG(walk.st.st_mode)) return "";
    if (S_ISDIR(walk.st.st_mode)) return errno_text(EISDIR);
    return walk.shown + " is " + NOT_A_REGULAR_FILE;
}

Walk_Goal goal_of(Folder_Walk how) {
    switch (how) {
        case Folder_Walk::existing: return Walk_Goal::folder;
        case Folder_Walk::make: return Walk_Goal::make_folder;
        case Folder_Walk::guarded: break;
    }
    return Walk_Goal::guarded;
}

// A target that carries only the refusal of the folder walk it was to go on from.
Write_Target refused_as(const Write_Target& folder) {
    Write_Target refused;
    refused.refusal = folder.refusal;
    return refused;
}

}  // namespace

bool Write_Target::replaces_own_file() const {
    return exists && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

Write_Target walk_to_file(const std::string& path) {
    Write_Target walk = walk_path(path, Walk_Goal::file);
    walk.refusal = target_refusal(walk);
    return walk;
}

Write_Target walk_to_file_in(const Write_Target& folder, const std::string& name) {
    if (!folder.refusal.empty()) return refused_as(folder);
    Write_Target walk = walk_path(name, Walk_Goal::file, &folder);
    walk.refusal = target_refusal(walk);
    return walk;
}

Write_Target walk_to_folder(const std::string& folder, Folder_Walk how) {
    return walk_path(folder.empty() ? "." : folder, goal_of(how));
}

Write_Target walk_to_folder_in(const Write_Target& folder, const std::string& name, Folder_Walk how) {
    if (!folder.refusal.empty()) return refused_as(folder);
    return walk_path(name.empty() ? "." : name, goal_of(how), &folder);
}

Write_Target walk_to_read(const std::string& path) { return walk_path(path, Walk_Goal::read); }

std::string write_refusal(const std::string& path) {
    const Write_Target walk = walk_path(path, Walk_Goal::check);
    if (walk.missing_folder) return "";
    return target_refusal(walk);
}

std::string make_folders(const std::string& folder) { return walk_to_folder(folder, Folder_Walk::make).refusal; }

std::string reason_naming(const std::string& path, const std::string& reason) {
    const std::size_t slash = path.find('/');
    const std::string head = slash == std::string::npos ? path : path.substr(0, slash + 1);
    if (!head.empty() && reason.starts_with(head)) return reason;
    return path + ": " + reason;
}

}  // namespace inkloom
