#include "adapters/storage_ids.h"

#include <array>
#include <set>
#include <utility>

#include "core/id_bounds.h"
#include "shared/utf8.h"
#include "shared/visible_controls.h"

namespace inkloom {

namespace {

enum class Id_Kind { Panel, Character, Bubble };

// Every id of the state that is not a map key, with its kind, in the
// state's order (the walk is the same whether the ids are read or renamed).
template <typename State, typename F>
void each_id(State& state, F&& f) {
    const auto characters = [&](auto& list) {
        for (auto& c : list) {
            f(Id_Kind::Character, c.id);
            f(Id_Kind::Panel, c.first_appearance_panel);
        }
    };
    characters(state.script.characters);
    characters(state.characters);
    for (auto& page : state.script.pages) {
        for (auto& panel : page.panels) {
            f(Id_Kind::Panel, panel.panel_id);
            for (auto& id : panel.characters_present) f(Id_Kind::Character, id);
            for (auto& line : panel.dialogue) f(Id_Kind::Character, line.speaker_id);
        }
    }
    for (auto& layout : state.page_layouts) {
        for (auto& cell : layout.panels) f(Id_Kind::Panel, cell.panel_id);
    }
    for (auto& [key, bubbles] : state.speech_bubbles) {
        for (auto& bubble : bubbles) {
            f(Id_Kind::Bubble, bubble.id);
            f(Id_Kind::Panel, bubble.panel_id);
            f(Id_Kind::Character, bubble.speaker_id);
        }
    }
}

// The keys of the maps kept per panel: panel ids.
template <typename F>
void each_key(const Comic_State& state, F&& f) {
    for (const auto& [key, image] : state.panel_images) f(Id_Kind::Panel, key);
    for (const auto& [key, error] : state.panel_errors) f(Id_Kind::Panel, key);
    for (const auto& [key, bubbles] : state.speech_bubbles) f(Id_Kind::Panel, key);
}

// The map with each key of the renaming under its stored name. The names
// are distinct and none is a key that stays, so no entry is lost.
template <typename T>
void rekey(Panel_Map<T>& map, const std::map<std::string, std::string>& names) {
    if (names.empty()) return;
    Panel_Map<T> renamed;
    for (auto& [key, value] : map) {
        const auto name = names.find(key);
        renamed.emplace(name == names.end() ? key : name->second, std::move(value));
    }
    map = std::move(renamed);
}

// The n-th name for an id that reads back as read_back: the text itself,
// then with " (2)", " (3)" ... after it. U+FFFD takes three bytes where it
// stands for one, so a name that would pass the bound on ids (which an
// open refuses) keeps as many whole characters of the text as fit.
std::string stored_name(const std::string& read_back, std::size_t n) {
    const std::string suffix = n < 2 ? "" : " (" + std::to_string(n) + ")";
    std::size_t keep = read_back.size();
    if (keep + suffix.size() > MAX_OBJECT_ID_BYTES) {
        keep = MAX_OBJECT_ID_BYTES - suffix.size();
        while (keep > 0 && (static_cast<unsigned char>(read_back[keep]) & 0xC0) == 0x80) --keep;
    }
    return read_back.substr(0, keep) + suffix;
}

}  // namespace

Stored_Ids stored_ids(const Comic_State& state) {
    Stored_Ids renaming;
    // Nearly every project holds UTF-8 ids only: told without a copy.
    bool all_utf8 = true;
    const auto check = [&](Id_Kind, const std::string& id) { all_utf8 = all_utf8 && is_valid_utf8(id); };
    each_id(state, check);
    each_key(state, check);
    if (all_utf8) return renaming;

    struct Kind {
        std::set<std::string> taken;  // the names in use: the UTF-8 ids, then each name given
        std::set<std::string> odd;    // the ids that are no UTF-8, in byte order
    };
    std::array<Kind, 3> kinds;
    const auto note = [&](Id_Kind kind, const std::string& id) {
        Kind& k = kinds[static_cast<std::size_t>(kind)];
        (is_valid_utf8(id) ? k.taken : k.odd).insert(id);
    };
    each_id(state, note);
    each_key(state, note);
    const std::array<std::map<std::string, std::string>*, 3> names = {&renaming.panels, &renaming.characters,
                                                                       &renaming.bubbles};
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        Kind& k = kinds[kind];
        for (const std::string& id : k.odd) {
            const std::string read_back = valid_utf8(id);
            std::string name = stored_name(read_back, 1);
            for (std::size_t n = 2; k.taken.contains(name); ++n) name = stored_name(read_back, n);
            k.taken.insert(name);
            names[kind]->emplace(id, std::move(name));
        }
    }
    return renaming;
}

void rename_ids(Comic_State& state, const Stored_Ids& renaming) {
    each_id(state, [&](Id_Kind kind, std::string& id) {
        const std::map<std::string, std::string>& names = kind == Id_Kind::Panel       ? renaming.panels
                                                          : kind == Id_Kind::Character ? renaming.characters
                                                                                       : renaming.bubbles;
        const auto name = names.find(id);
        if (name != names.end()) id = name->second;
    });
    rekey(state.panel_images, renaming.panels);
    rekey(state.panel_errors, renaming.panels);
    rekey(state.speech_bubbles, renaming.panels);
}

std::string renamed_ids_notice(const Stored_Ids& renaming, std::string_view separator, std::size_t at_most) {
    const std::size_t total = renaming.panels.size() + renaming.characters.size() + renaming.bubbles.size();
    // When not every id has its line, the last line counts the rest.
    const std::size_t named = total <= at_most ? total : at_most < 2 ? 0 : at_most - 1;
    std::string notice;
    std::size_t lines = 0;
    const std::array<std::pair<const char*, const std::map<std::string, std::string>*>, 3> kinds = {
        {{"panel", &renaming.panels}, {"character", &renaming.characters}, {"bubble", &renaming.bubbles}}};
    for (const auto& [kind, names] : kinds) {
        for (const auto& [id, name] : *names) {
            if (lines == named) break;
            ++lines;
            notice.append(separator);
            notice += std::string(kind) + " id \"" + visible_bytes(id) + "\" is not UTF-8: opened as \"" +
                      visible_controls(name) + "\", the id the next save writes";
        }
    }
    if (named < total) {
        notice.append(separator);
        notice += std::to_string(total - named) + " more ids are not UTF-8: each opened as the id the next save writes";
    }
    return notice;
}

}  // namespace inkloom
