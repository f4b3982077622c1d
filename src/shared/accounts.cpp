#include "shared/accounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace inkloom {

namespace {

// Room for one database entry: a group with many members needs more than
// the system suggests, so the room grows (up to this much) until it fits.
constexpr std::size_t FIRST_ENTRY_ROOM = 16 * 1024;
constexpr std::size_t MOST_ENTRY_ROOM = 64 * 1024 * 1024;

bool is_other(uid_t uid, uid_t owner, uid_t self) { return uid != owner && uid != self && uid != 0; }

// What a lookup found: the entry, none, or no answer.
enum class Lookup { found, unknown, failed };

// Calls lookup (a *_r function's call with the room it is given) with more
// room while the entry does not fit.
template <typename Call>
Lookup look_up(std::vector<char>& room, Call call) {
    room.resize(FIRST_ENTRY_ROOM);
    while (true) {
        bool found = false;
        const int error = call(room, found);
        if (error == ERANGE && room.size() < MOST_ENTRY_ROOM) {
            room.resize(room.size() * 2);
            continue;
        }
        if (error != 0) return Lookup::failed;
        return found ? Lookup::found : Lookup::unknown;
    }
}

// Whether the user named name is another user than owner, self and root;
// a name no database knows (or a lookup that fails) counts as one.
bool member_is_other(const char* name, uid_t owner, uid_t self) {
    std::vector<char> room;
    struct passwd entry {};
    const Lookup user = look_up(room, [&](std::vector<char>& r, bool& found) {
        struct passwd* result = nullptr;
        const int error = ::getpwnam_r(name, &entry, r.data(), r.size(), &result);
        found = result != nullptr;
        return error;
    });
    return user != Lookup::found || is_other(entry.pw_uid, owner, self);
}

// The enumeration of every user (setpwent, getpwent_r, endpwent) keeps one
// place in the list for the whole process: two threads walking it at once
// would each miss the users the other read.
std::mutex& user_list_mutex() {
    static std::mutex m;
    return m;
}

// Whether a user other than owner, self and root has gid as their primary
// group. A list that cannot be read to its end counts as naming one.
bool primary_group_of_another_user(gid_t gid, uid_t owner, uid_t self) {
    const std::lock_guard<std::mutex> lock(user_list_mutex());
    std::vector<char> room(FIRST_ENTRY_ROOM);
    while (true) {
        ::setpwent();
        bool other = false;
        int error = 0;
        while (true) {
            struct passwd entry {};
            struct passwd* result = nullptr;
            error = ::getpwent_r(&entry, room.data(), room.size(), &result);
            if (error != 0 || result == nullptr) break;
            if (entry.pw_gid == gid && is_other(entry.pw_uid, owner, self)) {
                other = true;
                break;
            }
        }
        ::endpwent();
        if (other) return true;
        // An entry too large for the room: read the list again, from its
        // start, with more.
        if (error == ERANGE && room.size() < MOST_ENTRY_ROOM) {
            room.resize(room.size() * 2);
            continue;
        }
        return error != 0 && error != ENOENT;
    }
}

}  // namespace

bool group_has_member_besides(gid_t gid, uid_t owner, uid_t self) {
    std::vector<char> room;
    struct group entry {};
    const Lookup group = look_up(room, [&](std::vector<char>& r, bool& found) {
        struct group* result = nullptr;
        const int error = ::getgrgid_r(gid, &entry, r.data(), r.size(), &result);
        found = result != nullptr;
        return error;
    });
    if (group != Lookup::found) return true;
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (member_is_other(*member, owner, self)) return true;
    }
    return primary_group_of_another_user(gid, owner, self);
}

}  // namespace inkloom
