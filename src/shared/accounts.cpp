#include "shared/accounts.h"

#include <charconv>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "shared/files.h"

namespace inkloom {

namespace {

constexpr const char* GROUP_FILE = "/etc/group";
constexpr const char* PASSWD_FILE = "/etc/passwd";
// Account files are small; a larger one is not read (and then counts as
// naming other members).
constexpr std::uint64_t MAX_ACCOUNT_FILE_BYTES = 64ULL * 1024 * 1024;

struct Account_Files {
    std::string group = GROUP_FILE;
    std::string passwd = PASSWD_FILE;
};

std::mutex& account_files_mutex() {
    static std::mutex m;
    return m;
}

Account_Files& account_files() {
    static Account_Files files;
    return files;
}

// The colon-separated fields of one line.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t colon = line.find(':');
        out.push_back(line.substr(0, colon));
        if (colon == std::string_view::npos) break;
        line.remove_prefix(colon + 1);
    }
    return out;
}

template <typename Each>
void for_each_line(std::string_view text, Each each) {
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.front() != '#') each(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

bool number_of(std::string_view text, unsigned long& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool read_account_file(const std::string& path, std::string& text) {
    const Bounded_Read read = read_file_within(path, MAX_ACCOUNT_FILE_BYTES, text);
    return read.problem.empty() && read.too_large == 0;
}

}  // namespace

void set_account_files(const std::string& group_file, const std::string& passwd_file) {
    const std::lock_guard<std::mutex> lock(account_files_mutex());
    account_files().group = group_file.empty() ? GROUP_FILE : group_file;
    account_files().passwd = passwd_file.empty() ? PASSWD_FILE : passwd_file;
}

bool group_has_member_besides(gid_t gid, uid_t owner, uid_t self) {
    Account_Files files;
    {
        const std::lock_guard<std::mutex> lock(account_files_mutex());
        files = account_files();
    }
    std::string group_text, passwd_text;
    if (!read_account_file(files.group, group_text) || !read_account_file(files.passwd, passwd_text)) return true;
    const auto is_other = [&](unsigned long uid) { return uid != owner && uid != self && uid != 0; };
    bool other = false;
    std::map<std::string_view, unsigned long> uid_by_name;
    for_each_line(passwd_text, [&](std::string_view line) {
        const std::vector<std::string_view> f = fields_of(line);
        unsigned long uid = 0, primary = 0;
        if (f.size() < 4 || !number_of(f[2], uid) || !number_of(f[3], primary)) return;
        uid_by_name.emplace(f[0], uid);
        if (primary == gid && is_other(uid)) other = true;
    });
    for_each_line(group_text, [&](std::string_view line) {
        const std::vector<std::string_view> f = fields_of(line);
        unsigned long id = 0;
        if (f.size() < 4 || !number_of(f[2], id) || id != gid) return;
        std::string_view members = f[3];
        while (!members.empty()) {
            const std::size_t comma = members.find(',');
            const std::string_view name = members.substr(0, comma);
            if (!name.empty()) {
                const auto it = uid_by_name.find(name);
                if (it == uid_by_name.end() || is_other(it->second)) other = true;
            }
            if (comma == std::string_view::npos) break;
            members.remove_prefix(comma + 1);
        }
    });
    return other;
}

}  // namespace inkloom
