#pragma once
// A project whose texts are far longer than any screen shows (10 MB for a
// panel's description, its dialogue and a bubble's text, 1 MB for every
// other text), and the check that each screen's frame declares only a
// bounded piece of each: the layout engine reports no capacity error, the
// frame's texts together stay within a few field boxes' worth of bytes, every
// text is whole UTF-8 (no character cut in two), the screen does show the
// beginning of its long texts, and the project keeps every text whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/actions/session_helpers.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/sample_projects.h"
#include "gui/screens/layout_bubbles_look.h"
#include "gui/view_helpers/text_cuts.h"
#include "shared/utf8.h"

namespace inkloom::test {

inline constexpr std::size_t HUGE_TEXT_BYTES = 10 * 1024 * 1024;
inline constexpr std::size_t LONG_TEXT_BYTES = 1024 * 1024;
// What one frame may declare of text in all: a screen shows a handful of
// bounded texts besides its short labels.
inline constexpr std::size_t FRAME_TEXT_BUDGET = 12 * SHOWN_TEXT_BYTES;

// `marker`, then words of mixed width ("é" two bytes, "✓" three), so that a
// cut by bytes alone would split a character, up to `bytes` bytes.
inline std::string long_text(std::string_view marker, std::size_t bytes) {
    std::string text(marker);
    text.reserve(bytes + 16);
    while (text.size() < bytes) text += " a storm \xC3\xA9\xE2\x9C\x93";
    return text;
}

inline Comic_State long_text_project() {
    Comic_State state = laid_out(scripted(1, 2));
    state.story_idea = long_text("IDEA", LONG_TEXT_BYTES);
    state.story_genre = long_text("GENRE", LONG_TEXT_BYTES);
    state.target_audience = long_text("AUDIENCE", LONG_TEXT_BYTES);
    state.script.title = long_text("TITLE", LONG_TEXT_BYTES);
    state.script.synopsis = long_text("SYNOPSIS", LONG_TEXT_BYTES);
    Panel& panel = state.script.pages[0].panels[0];
    panel.description = long_text("DESCRIPTION", HUGE_TEXT_BYTES);
    panel.caption = long_text("CAPTION", LONG_TEXT_BYTES);
    panel.dialogue = {Dialogue{.speaker_id = "mira", .text = long_text("DIALOGUE", HUGE_TEXT_BYTES)}};
    state.characters = {Character{.id = "mira", .name = long_text("NAME", LONG_TEXT_BYTES),
                                  .description = long_text("PERSON", LONG_TEXT_BYTES)}};
    state.script.characters = state.characters;
    state.speech_bubbles["p1"] = {
        Speech_Bubble{.id = "b1", .panel_id = "p1", .text = long_text("BUBBLE", HUGE_TEXT_BYTES)}};
    state.page_layouts[0].pattern_id = long_text("PATTERN", LONG_TEXT_BYTES);
    return state;
}

struct Long_Text_Case {
    const char* name;
    App_Screen screen;
    std::function<void(GUI_App_State&)> prepare;  // the edits open on the screen
    std::vector<std::string> shown;               // markers the frame shows
};

inline std::vector<Long_Text_Case> long_text_cases() {
    const auto nothing = [](GUI_App_State&) {};
    const auto short_name = [](GUI_App_State& app) { app.controller.state.characters[0].name = "Mira"; };
    return {
        {"story", App_Screen::Story, nothing, {"IDEA", "EXPORT", "PROJECT", "LOG"}},
        {"script", App_Screen::Script, nothing, {"TITLE", "DESCRIPTION", "DIALOGUE"}},
        // A name that fills the card leaves the description out of view.
        {"characters", App_Screen::Characters, nothing, {"NAME"}},
        {"character with a short name", App_Screen::Characters, short_name, {"Mira", "PERSON"}},
        {"character being edited", App_Screen::Characters,
         [=](GUI_App_State& app) {
             short_name(app);
             app.editing_char_id = "mira";
             app.char_edit_text = long_text("PERSONEDIT", LONG_TEXT_BYTES);
             app.selected_field = 8;
         },
         {"Mira", "PERSONEDIT"}},
        {"panels", App_Screen::Panels, nothing, {"DESCRIPTION"}},
        {"panel prompt being edited", App_Screen::Panels,
         [](GUI_App_State& app) {
             app.editing_panel_id = "p1";
             app.panel_edit_text = long_text("PROMPTEDIT", HUGE_TEXT_BYTES);
             app.selected_field = 9;
         },
         {"PROMPTEDIT"}},
        {"layout with the panel picked", App_Screen::Layout,
         [](GUI_App_State& app) { app.layout_selected_panel = 0; }, {"PATTERN"}},
        {"layout with a short pattern and the panel picked", App_Screen::Layout,
         [](GUI_App_State& app) {
             app.controller.state.page_layouts[0].pattern_id = "grid-2x2";
             app.layout_selected_panel = 0;
         },
         // inkloom-lite shows no picked panel beside the wireframe.
         gui::layout_look().left_column ? std::vector<std::string>{"DESCRIPTION"} : std::vector<std::string>{}},
        {"bubbles", App_Screen::Bubbles, nothing, {"BUBBLE"}},
        {"bubble text being edited", App_Screen::Bubbles,
         [](GUI_App_State& app) {
             app.editing_bubble = {"p1", 0};
             app.bubble_edit_text = long_text("BUBBLEEDIT", HUGE_TEXT_BYTES);
             app.selected_field = 7;
         },
         {"BUBBLEEDIT"}},
        {"export", App_Screen::Export, nothing, {}},
        {"export to a short path", App_Screen::Export, [](GUI_App_State& app) { app.export_path = "./comic.pdf"; },
         {"PATTERN"}},
        {"community", App_Screen::Community, nothing, {"LOG"}},
    };
}

// The frame's text commands: within the budget, whole UTF-8, showing the
// markers; no error of the layout engine.
inline void expect_bounded_frame(const Frame_Driver& d, const Frame_Step& step, const std::vector<std::string>& shown) {
    for (const clay::Error_Type error : d.errors()) {
        EXPECT_EQ(error, clay::Error_Type::Duplicate_Id) << clay::error_type_name(error);
    }
    std::size_t bytes = 0;
    std::string all;
    for (const clay::Render_Command& c : step.commands) {
        if (c.type != clay::Render_Command_Type::Text) continue;
        const std::string_view text = c.data.text.text;
        bytes += text.size();
        EXPECT_TRUE(is_valid_utf8(text)) << text.substr(0, 80);
        if (bytes <= FRAME_TEXT_BUDGET) all.append(text).push_back('\n');
    }
    EXPECT_LE(bytes, FRAME_TEXT_BUDGET);
    for (const std::string& marker : shown) EXPECT_NE(all.find(marker), std::string::npos) << marker;
}

// Every screen of the long-text project, its edits open where the case says.
inline void expect_every_screen_bounded() {
    Scoped_Fake_Platform platform;
    const Comic_State project = long_text_project();
    for (const Long_Text_Case& c : long_text_cases()) {
        SCOPED_TRACE(c.name);
        GUI_App_State app = new_gui_app_state(project, 0.0);
        app.export_path = long_text("EXPORT", LONG_TEXT_BYTES);
        app.project_path = long_text("PROJECT", LONG_TEXT_BYTES);
        push_status(app.status_msg, app.action_log, long_text("LOG", LONG_TEXT_BYTES));
        app.controller.active_screen = c.screen;
        c.prepare(app);
        Frame_Driver d(app);
        d.frame();
        const Frame_Step step = d.frame();
        ASSERT_EQ(app.controller.active_screen, c.screen);
        expect_bounded_frame(d, step, c.shown);
        // The project keeps its texts whole.
        const Comic_State& state = app.controller.state;
        EXPECT_EQ(state.script.pages[0].panels[0].description.size(), project.script.pages[0].panels[0].description.size());
        EXPECT_EQ(state.speech_bubbles.at("p1")[0].text.size(), project.speech_bubbles.at("p1")[0].text.size());
        EXPECT_EQ(state.story_idea.size(), project.story_idea.size());
    }
}

}  // namespace inkloom::test
