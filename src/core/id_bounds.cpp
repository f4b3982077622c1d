/*
 * Checks every panel and character id held by a script or a whole project against
 * MAX_OBJECT_ID_BYTES and reports the first one over it as a readable place path and its size.
 * script_ids_problem runs the script walker with an empty prefix. state_ids_problem runs it with
 * "script." and then, in a fixed order, checks the project's characters, three maps' keys, each
 * bubble and each layout cell, stopping at the first non-empty message. Place text is built only
 * on the failing path, so ids within the bound cost only a size compare.
 */
#include "core/id_bounds.h"

#include <string_view>

#include "shared/json_escape.h"

namespace inkloom {

namespace {

// A place in the project, built only once an id over the bound is found.
std::string too_long(const std::string& place, std::size_t size) {
    return place + ": an id of " + std::to_string(size) + " bytes, more than the " +
           std::to_string(MAX_OBJECT_ID_BYTES) + "-byte limit";
}

// Indices are zero-based list positions: at("pages", 3) gives "pages[3]".
std::string at(std::string_view list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// The first-appearance panel is checked only when asked: the script's characters pass false and
// the project's own characters pass true. On an empty list, or when all ids fit, the result is "".
std::string character_problem(const std::string& prefix, const std::vector<Character>& characters,
                              bool first_appearance) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Character& c = characters[i];
        // A character's id is checked before its first-appearance panel, so when both are too long
        // the id is the one reported.
        if (c.id.size() > MAX_OBJECT_ID_BYTES) return too_long(prefix + at("characters", i) + ".id", c.id.size());
        if (first_appearance && c.first_appearance_panel.size() > MAX_OBJECT_ID_BYTES) {
            return too_long(prefix + at("characters", i) + ".first_appearance_panel",
                            c.first_appearance_panel.size());
        }
    }
    return "";
}

std::string script_problem(const std::string& prefix, const Comic_Script& script) {
    // The script's characters are checked before any page, so an over-long character id wins over
    // any panel problem.
    std::string problem = character_problem(prefix, script.characters, false);
    if (!problem.empty()) return problem;
    for (std::size_t p = 0; p < script.pages.size(); ++p) {
        const std::vector<Panel>& panels = script.pages[p].panels;
        for (std::size_t q = 0; q < panels.size(); ++q) {
            const Panel& panel = panels[q];
            // Built lazily from the captured positions, not from page_number or panel_number:
            // prefix "script.", p 1 and q 0 give "script.pages[1].panels[0]".
            const auto place = [&] { return prefix + at("pages", p) + "." + at("panels", q); };
            if (panel.panel_id.size() > MAX_OBJECT_ID_BYTES) {
                return too_long(place() + ".panel_id", panel.panel_id.size());
            }
            for (std::size_t c = 0; c < panel.characters_present.size(); ++c) {
                if (panel.characters_present[c].size() > MAX_OBJECT_ID_BYTES) {
                    return too_long(place() + "." + at("characters_present", c),
                                    panel.characters_present[c].size());
                }
            }
            for (std::size_t d = 0; d < panel.dialogue.size(); ++d) {
                if (panel.dialogue[d].speaker_id.size() > MAX_OBJECT_ID_BYTES) {
                    return too_long(place() + "." + at("dialogue", d) + ".speaker_id",
                                    panel.dialogue[d].speaker_id.size());
                }
            }
        }
    }
    return "";
}

// A map keyed by panel id: a key is named by its size alone, since the
// key itself is what is too long to show.
template <typename Map>
std::string key_problem(const char* name, const Map& map) {
    for (const auto& [key, value] : map) {
        // Reported as, for example, "panel_errors: a key: an id of 2000 bytes, ..."; the key text
        // never enters the message.
        if (key.size() > MAX_OBJECT_ID_BYTES) return too_long(std::string(name) + ": a key", key.size());
    }
    return "";
}

}  // namespace

std::string script_ids_problem(const Comic_Script& script) { return script_problem("", script); }

std::string state_ids_problem(const Comic_State& state) {
    // The order fixes which problem is reported when several exist: script, then the project's
    // characters, then keys of panel_images, panel_errors and speech_bubbles.
    std::string problem = script_problem("script.", state.script);
    if (problem.empty()) problem = character_problem("", state.characters, true);
    if (problem.empty()) problem = key_problem("panel_images", state.panel_images);
    if (problem.empty()) problem = key_problem("panel_errors", state.panel_errors);
    if (problem.empty()) problem = key_problem("speech_bubbles", state.speech_bubbles);
    if (!problem.empty()) return problem;
    // Reached only after every speech_bubbles key has passed the bound, so the key quoted into a
    // bubble's place is itself within it.
    for (const auto& [key, bubbles] : state.speech_bubbles) {
        for (std::size_t i = 0; i < bubbles.size(); ++i) {
            const Speech_Bubble& b = bubbles[i];
            // The key as the project reader's messages show one.
            const auto place = [&] {
                // Key "panel_001_001" and i 2 give speech_bubbles["panel_001_001"][2].
                return "speech_bubbles[\"" + json_escape(key) + "\"][" + std::to_string(i) + "]";
            };
            if (b.panel_id.size() > MAX_OBJECT_ID_BYTES) return too_long(place() + ".panel_id", b.panel_id.size());
            if (b.speaker_id.size() > MAX_OBJECT_ID_BYTES) {
                return too_long(place() + ".speaker_id", b.speaker_id.size());
            }
        }
    }
    // Layout places carry no "script." prefix, since the layouts belong to the project rather than
    // its script.
    for (std::size_t p = 0; p < state.page_layouts.size(); ++p) {
        const std::vector<Page_Layout_Panel>& panels = state.page_layouts[p].panels;
        for (std::size_t q = 0; q < panels.size(); ++q) {
            if (panels[q].panel_id.size() > MAX_OBJECT_ID_BYTES) {
                return too_long(at("page_layouts", p) + "." + at("panels", q) + ".panel_id", panels[q].panel_id.size());
            }
        }
    }
    return "";
}

}  // namespace inkloom
