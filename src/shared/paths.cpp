/*
 * Cleans, joins and splits slash-separated paths as text only. join_paths puts one slash between
 * its two parts and passes the result through clean_path; the only failure it reports is an
 * allocation failure, as a Storage error. path_directory takes the text before the last slash and
 * does not clean it.
 */
#include "shared/paths.h"

#include <new>
#include <vector>

namespace inkloom {

std::string clean_path(std::string_view path) {
    if (path.empty()) return ".";
    const bool rooted = path.front() == '/';
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') ++i;
        const std::size_t start = i;
        while (i < path.size() && path[i] != '/') ++i;
        const std::string_view part = path.substr(start, i - start);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." removes the element before it unless that element is itself a kept "..". In
            // that case it stacks, so "../../a/.." traces to "../..".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!rooted) {
                parts.push_back(part);  // a relative path may climb above its start
            }
            continue;  // ".." at the root stays at the root
        }
        parts.push_back(part);
    }
    // A rooted path left with no elements stays "/". For example, "/.." gives "/".
    std::string out = rooted ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += '/';
        out.append(parts[k]);
    }
    return out.empty() ? "." : out;
}

Result<std::string> join_paths(std::string_view a, std::string_view b) {
    try {
        // Two empty parts give "" rather than the "." that clean_path would return.
        if (a.empty() && b.empty()) return {"", ok()};
        if (a.empty()) return {clean_path(b), ok()};
        if (b.empty()) return {clean_path(a), ok()};
        std::string joined;
        joined.reserve(a.size() + 1 + b.size());
        joined.append(a);
        joined += '/';
        joined.append(b);
        return {clean_path(joined), ok()};
    } catch (const std::bad_alloc& e) {
        return {"", new_error(App_Error_Code::Storage, std::string("path join failed: ") + e.what(), false)};
    }
}

std::string path_directory(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    // For "/a" the slash is at 0, so the directory is the root.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

bool holds_nul_byte(std::string_view path) { return path.find('\0') != std::string_view::npos; }

}  // namespace inkloom
