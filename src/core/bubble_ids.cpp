/*
 * Keeps speech bubble ids distinct across all panels of a project. new_bubble_id scans every id
 * for the number after "_new_", raises the caller's counter to the highest one found and counts up
 * until the id is free. make_bubble_ids_unique renames later duplicates with numeric suffixes.
 * Both walk the whole map on each call.
 */
#include "core/bubble_ids.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace inkloom {

namespace {

constexpr std::string_view ADDED_PREFIX = "bubble_";
constexpr std::string_view ADDED_MARK = "_new_";

// The number at the end of an added bubble's id; 0 for any other id.
std::int64_t added_number(std::string_view id) {
    if (!id.starts_with(ADDED_PREFIX)) return 0;
    // The last "_new_" counts, and it must start after the prefix: in "bubble_new_5" the mark
    // overlaps the prefix's underscore, so the result is 0.
    const std::size_t mark = id.rfind(ADDED_MARK);
    if (mark == std::string_view::npos || mark < ADDED_PREFIX.size()) return 0;
    const std::string_view digits = id.substr(mark + ADDED_MARK.size());
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Trailing non-digits, no digits at all, or a number too large for 64 bits give 0.
    return ec == std::errc{} && end == digits.data() + digits.size() ? n : 0;
}

}  // namespace

bool bubble_id_taken(const Bubble_Map& bubbles, std::string_view id) {
    for (const auto& [panel_id, list] : bubbles) {
        for (const Speech_Bubble& bubble : list) {
            if (bubble.id == id) return true;
        }
    }
    return false;
}

std::string new_bubble_id(const Bubble_Map& bubbles, const std::string& panel_id, std::int64_t& last_number) {
    for (const auto& [key, list] : bubbles) {
        // Example: ids numbered 3 and 7 with last_number 5 raise the counter to 7, so the new id
        // gets 8.
        for (const Speech_Bubble& bubble : list) last_number = std::max(last_number, added_number(bubble.id));
    }
    std::string id;
    // The loop keeps counting past numbers whose id some bubble already carries.
    do {
        id = std::string(ADDED_PREFIX) + panel_id + std::string(ADDED_MARK) + std::to_string(++last_number);
    } while (bubble_id_taken(bubbles, id));
    return id;
}

std::int64_t make_bubble_ids_unique(Bubble_Map& bubbles) {
    std::unordered_set<std::string> taken;
    for (const auto& [panel_id, list] : bubbles) {
        for (const Speech_Bubble& bubble : list) taken.insert(bubble.id);
    }
    std::unordered_set<std::string> seen;
    std::int64_t changed = 0;
    for (auto& [panel_id, list] : bubbles) {
        for (Speech_Bubble& bubble : list) {
            if (seen.insert(bubble.id).second) continue;
            std::string id;
            // The candidate is checked against every id held before renaming plus those handed out
            // so far, so a duplicate "a" beside an existing "a_2" becomes "a_3".
            for (std::int64_t n = 2;; ++n) {
                id = bubble.id + "_" + std::to_string(n);
                if (!taken.contains(id)) break;
            }
            taken.insert(id);
            seen.insert(id);
            bubble.id = std::move(id);
            ++changed;
        }
    }
    return changed;
}

}  // namespace inkloom
