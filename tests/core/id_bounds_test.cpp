#include "core/id_bounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace inkloom {
namespace {

// A small project whose every panel and character id is in place, each at
// the bound: nothing is over it.
Comic_State project_at_the_bound() {
    const std::string panel(MAX_OBJECT_ID_BYTES, 'p');
    const std::string hero(MAX_OBJECT_ID_BYTES, 'c');
    Comic_State s;
    Character c;
    c.id = hero;
    c.first_appearance_panel = panel;
    s.script.characters = {c};
    s.characters = {c};
    Panel p;
    p.panel_id = panel;
    p.characters_present = {"other", hero};
    p.dialogue = {Dialogue{.speaker_id = hero}};
    s.script.pages = {Page{}, Page{.panels = {Panel{}, p}}};
    s.panel_images[panel] = Panel_Image{};
    s.panel_errors[panel] = "failed";
    Speech_Bubble b;
    b.id = "bubble_" + panel + "_0" + std::string(5000, 'b');  // bubble ids are not bounded
    b.panel_id = panel;
    b.speaker_id = hero;
    s.speech_bubbles["say \"hi\"\n"] = {Speech_Bubble{}, b};
    s.page_layouts = {Page_Layout{.panels = {Page_Layout_Panel{}, Page_Layout_Panel{.panel_id = panel}}}};
    return s;
}

// Each place a panel or character id sits, one byte over the bound, is
// found and named as a project file names it; the script reader's places
// lack the "script." of the project's.
TEST(Id_Bounds, EveryPlaceOfAnIdIsHeldToTheBound) {
    struct Case {
        const char* place;
        std::function<void(Comic_State&, const std::string&)> put;
    };
    const Case cases[] = {
        {"script.characters[0].id", [](Comic_State& s, const std::string& id) { s.script.characters[0].id = id; }},
        {"script.pages[1].panels[1].panel_id",
         [](Comic_State& s, const std::string& id) { s.script.pages[1].panels[1].panel_id = id; }},
        {"script.pages[1].panels[1].characters_present[1]",
         [](Comic_State& s, const std::string& id) { s.script.pages[1].panels[1].characters_present[1] = id; }},
        {"script.pages[1].panels[1].dialogue[0].speaker_id",
         [](Comic_State& s, const std::string& id) { s.script.pages[1].panels[1].dialogue[0].speaker_id = id; }},
        {"characters[0].id", [](Comic_State& s, const std::string& id) { s.characters[0].id = id; }},
        {"characters[0].first_appearance_panel",
         [](Comic_State& s, const std::string& id) { s.characters[0].first_appearance_panel = id; }},
        {"panel_images: a key", [](Comic_State& s, const std::string& id) { s.panel_images[id] = Panel_Image{}; }},
        {"panel_errors: a key", [](Comic_State& s, const std::string& id) { s.panel_errors[id] = "x"; }},
        {"speech_bubbles: a key", [](Comic_State& s, const std::string& id) { s.speech_bubbles[id] = {}; }},
        {"speech_bubbles[\"say \\\"hi\\\"\\n\"][1].panel_id",
         [](Comic_State& s, const std::string& id) { s.speech_bubbles.begin()->second[1].panel_id = id; }},
        {"speech_bubbles[\"say \\\"hi\\\"\\n\"][1].speaker_id",
         [](Comic_State& s, const std::string& id) { s.speech_bubbles.begin()->second[1].speaker_id = id; }},
        {"page_layouts[0].panels[1].panel_id",
         [](Comic_State& s, const std::string& id) { s.page_layouts[0].panels[1].panel_id = id; }},
    };
    const Comic_State fine = project_at_the_bound();
    ASSERT_EQ(state_ids_problem(fine), "");
    ASSERT_EQ(script_ids_problem(fine.script), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Comic_State s = fine;
        c.put(s, std::string(MAX_OBJECT_ID_BYTES + 1, 'z'));
        EXPECT_EQ(state_ids_problem(s), std::string(c.place) + ": an id of 1025 bytes, more than the 1024-byte limit");
        const std::string place(c.place);
        if (place.starts_with("script.")) {
            EXPECT_EQ(script_ids_problem(s.script),
                      place.substr(7) + ": an id of 1025 bytes, more than the 1024-byte limit");
        }
    }
}

// Of several ids over the bound the script's first comes first, so that the
// message points where a reader of the file starts.
TEST(Id_Bounds, TheFirstIdOverTheBoundIsNamed) {
    Comic_State s = project_at_the_bound();
    const std::string huge(10 * 1024 * 1024, 'h');
    s.page_layouts[0].panels[1].panel_id = huge;
    s.script.pages[1].panels[1].panel_id = huge;
    EXPECT_EQ(state_ids_problem(s),
              "script.pages[1].panels[1].panel_id: an id of 10485760 bytes, more than the 1024-byte limit");
}

}  // namespace
}  // namespace inkloom
