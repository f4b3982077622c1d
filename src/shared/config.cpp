#include "shared/config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "shared/change_risk.h"
#include "shared/file_reads.h"
#include "shared/resource_limits.h"
#include "shared/visible_controls.h"

namespace inkloom {

namespace {

// Entries of the first .env file that gave any; kept for the rest of the run.
std::map<std::string, std::string>& dotenv_cache() {
    static std::map<std::string, std::string> cache;
    return cache;
}

// The window's frame and its background requests read the configuration at once.
std::mutex& dotenv_mutex() {
    static std::mutex m;
    return m;
}

std::string_view trim_blanks(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

bool path_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found &&
           !ec;
}

// The reasons given so far why a .env file was not read.
std::set<std::string>& reported_dotenv_problems() {
    static std::set<std::string> reported;
    return reported;
}

// Says once per run, on standard error, why a .env file was not read: a
// key the user put there is missing, and the reason is theirs to mend.
void report_unread_dotenv(const std::string& path, const std::string& why) {
    const std::string message = "warning: .env file \"" + visible_controls(path) + "\" not read: " + why;
    if (!reported_dotenv_problems().insert(message).second) return;
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

// Why a .env file opened for reading may not give keys, empty when it may:
// it must be the user's own (or root's) and writable by nobody else.
// Another user's file (or one they may rewrite) in a folder the search
// passes, such as /tmp/kiln/.env, would otherwise send the user's stories
// under that user's key, or hand them an address that sees every request.
// Who may write is what the mode bits and the file's access control list
// grant together (file_change_risk): an entry naming another user, or a
// group with another member, counts. Group write counts only when the
// group has a member besides the file's owner: where every user has a
// group of their own (umask 002), the user's own 0664 file is still theirs
// alone.
std::string dotenv_owner_problem(int fd, const struct stat& opened) {
    if (opened.st_uid != ::geteuid() && opened.st_uid != 0) {
        return "it belongs to another user (uid " + std::to_string(opened.st_uid) + ")";
    }
    const Change_Risk risk = file_change_risk(fd, opened, ::geteuid());
    if (risk == Change_Risk::none) return "";
    if (risk == Change_Risk::access_list) return "its access control list lets other users write it";
    if (risk == Change_Risk::unreadable_access_list) return "its access control list cannot be read";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(opened.st_mode & 07777));
    const char* who = risk == Change_Risk::group_members ? "other members of its group" : "other users";
    return std::string(who) + " can write it (mode " + mode + ")";
}

// Only a regular file within MAX_DOTENV_BYTES is read: a FIFO would hold
// the program until someone writes to it, and a link to /dev/zero would
// fill its memory. The owner and mode are judged on the descriptor that is
// read, so a file swapped in after a look by name is judged itself.
void load_dotenv_file(const std::string& path) {
    std::string text;
    const Bounded_Read read = read_file_within(path, MAX_DOTENV_BYTES, text, nullptr, dotenv_owner_problem);
    if (!read.problem.empty()) {
        report_unread_dotenv(path, read.problem);
        return;
    }
    if (read.too_large > 0) {
        report_unread_dotenv(path, "larger than the " + size_text(MAX_DOTENV_BYTES) + " limit");
        return;
    }
    std::string_view rest = text;
    while (true) {
        const auto nl = rest.find('\n');
        const std::string_view line = trim_blanks(rest.substr(0, nl));
        if (!line.empty() && line.front() != '#') {
            const auto eq = line.find('=');
            if (eq != std::string_view::npos) {
                const std::string_view key = trim_blanks(line.substr(0, eq));
                const std::string_view value = trim_blanks(line.substr(eq + 1));
                if (!key.empty() && !value.empty()) dotenv_cache()[std::string(key)] = std::string(value);
            }
        }
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
}

void try_dotenv_paths() {
    for (const char* candidate : {".env", "../kiln/.env", "kiln/.env"}) {
        if (path_exists(candidate)) {
            load_dotenv_file(candidate);
            return;
        }
    }
    const char* started_by = std::getenv("_");
    if (started_by == nullptr || *started_by == '\0') return;
    const std::string dir = std::filesystem::path(started_by).parent_path().string();
    if (dir.empty()) return;
    const std::string fallback = (std::filesystem::path(dir) / ".env").string();
    if (path_exists(fallback)) load_dotenv_file(fallback);
}

std::string get_env_or_dotenv(const std::string& key) {
    const char* value = std::getenv(key.c_str());
    if (value != nullptr && *value != '\0') return value;
    const std::lock_guard<std::mutex> lock(dotenv_mutex());
    if (dotenv_cache().empty()) try_dotenv_paths();
    const auto it = dotenv_cache().find(key);
    return it == dotenv_cache().end() ? std::string() : it->second;
}

}  // namespace

Config load_config() {
    Config config;
    config.deepseek_api_key = get_env_or_dotenv("DEEPSEEK_API_KEY");
    const char* base_url = std::getenv("DEEPSEEK_BASE_URL");
    config.deepseek_base_url =
        (base_url != nullptr && *base_url != '\0') ? std::string(base_url) : DEFAULT_DEEPSEEK_BASE_URL;
    config.fal_api_key = get_env_or_dotenv("FAL_API_KEY");
    config.project_root = std::string(".");
    return config;
}

void reset_dotenv_cache_for_tests() {
    const std::lock_guard<std::mutex> lock(dotenv_mutex());
    dotenv_cache().clear();
    reported_dotenv_problems().clear();
}

}  // namespace inkloom
