#pragma once
// The contract between the views and the click dispatch, walked for the
// running program: every screen is declared in a table of project states
// with a press that hits nothing, while a probe records every id the
// dispatch tests. Each clickable id a view declares (buttons and chips
// "btn_", text fields "field_", list rows "<name>_row_<n>", the sidebar's
// "Nav" and the pipeline bar's "PStep" entries, the dialog's answers) must
// be tested by the dispatch in the same state, and every id the dispatch
// tests must be declared by some view in some state.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/script_panels.h"
#include "gui/actions/bubble_actions.h"
#include "gui/actions/click_dispatch.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/sample_projects.h"
#include "layout_engine/layout_engine.h"
#include "support/test_support.h"

namespace inkloom::test {

// "label" for index 0, else "label#index".
inline std::string id_key(std::string_view label, std::uint32_t index) {
    std::string key(label);
    if (index != 0) key += "#" + std::to_string(index);
    return key;
}

inline bool clickable_id(std::string_view label) {
    static const std::regex row("[a-z]+_row_[0-9]+");
    return label.starts_with("btn_") || label.starts_with("field_") || label == "Nav" || label == "PStep" ||
           label == "confirm_yes" || label == "confirm_no" || std::regex_match(std::string(label), row);
}

// A project with something on every screen: two pages of two panels with
// images (local paths, so nothing is downloaded), laid out, characters,
// dialogue, and bubbles on the first panel.
inline Comic_State full_project() {
    Comic_State state = scripted(2, 2);
    for (Page& page : state.script.pages) {
        for (Panel& panel : page.panels) {
            panel.characters_present = {"hero"};
            panel.dialogue = {{"hero", "Hi", Bubble_Type::Normal, Emotion::Happy}};
            state.panel_images[panel.panel_id] = Panel_Image{.url = "file:///nonexistent/" + panel.panel_id + ".png"};
        }
    }
    state.panel_errors["p2"] = "the service said no";
    state.script.characters = {Character{.id = "hero", .name = "Hero", .description = "a tall baker"},
                               Character{.id = "moon", .name = "Moon", .description = "round and pale"}};
    state.characters = state.script.characters;
    state.page_layouts = auto_layout_pages(collect_script_panels(state.script), state.page_size, "", "grid-2x2");
    state.speech_bubbles["p1"] = {Speech_Bubble{.id = "b1", .panel_id = "p1", .text = "Hi"},
                                  Speech_Bubble{.id = "b2", .panel_id = "p1", .text = "Ho"}};
    return state;
}

struct Contract_State {
    std::string name;
    std::function<Comic_State()> project;
    App_Screen screen;
    std::function<void(GUI_App_State&)> tweak = [](GUI_App_State&) {};
    int width = 1280;
    int height = 800;
    bool fal_key = false;
};

inline std::vector<Contract_State> contract_states() {
    const App_Screen screens[] = {App_Screen::Story,  App_Screen::Script,  App_Screen::Characters,
                                  App_Screen::Panels, App_Screen::Layout,  App_Screen::Bubbles,
                                  App_Screen::Export, App_Screen::Community};
    const char* names[] = {"Story", "Script", "Characters", "Panels", "Layout", "Bubbles", "Export", "Community"};
    std::vector<Contract_State> states;
    for (std::size_t i = 0; i < 8; ++i) {
        states.push_back({std::string("empty project, ") + names[i], [] { return new_initial_state(); }, screens[i]});
        states.push_back({std::string("full project, ") + names[i], full_project, screens[i]});
    }
    states.push_back({"images without layouts, Layout", [] { return with_images(scripted(1, 2)); },
                      App_Screen::Layout});
    states.push_back({"character in edit mode", full_project, App_Screen::Characters, [](GUI_App_State& app) {
                          app.editing_char_id = "moon";
                          app.char_edit_text = "round";
                          app.selected_field = 8;
                      }});
    states.push_back({"panel description in edit mode", full_project, App_Screen::Panels, [](GUI_App_State& app) {
                          app.editing_panel_id = "p1";
                          app.panel_edit_text = "edited";
                          app.selected_field = 9;
                      }});
    states.push_back({"panel without image", full_project, App_Screen::Panels,
                      [](GUI_App_State& app) { app.summary_opts.panel_cursor = 3; }});
    states.push_back({"panel without image, no image anywhere", [] { return scripted(1, 2); }, App_Screen::Panels});
    states.push_back({"a cell selected", full_project, App_Screen::Layout,
                      [](GUI_App_State& app) { app.layout_selected_panel = 0; }});
    // Nine pages: the page rows show a window of six, so two states show them all.
    const auto nine_pages = [] {
        Comic_State state = laid_out(scripted(1, 4));
        for (int n = 2; n <= 9; ++n) {
            state.page_layouts.push_back(state.page_layouts[0]);
            state.page_layouts.back().page_number = n;
        }
        return state;
    };
    states.push_back({"many pages, first", nine_pages, App_Screen::Layout});
    states.push_back({"many pages, last", nine_pages, App_Screen::Layout,
                      [](GUI_App_State& app) { app.summary_opts.layout_page_cursor = 8; }});
    states.push_back({"bubble text in edit", full_project, App_Screen::Bubbles, [](GUI_App_State& app) {
                          app.summary_opts.bubble_edit_cursor = 1;
                          app.editing_bubble = {"p1", 1};
                          app.bubble_edit_text = "Ho ho";
                          app.selected_field = 7;
                      }});
    states.push_back({"panel without bubbles", full_project, App_Screen::Bubbles,
                      [](GUI_App_State& app) { app.summary_opts.bubble_panel_cursor = 1; }});
    states.push_back({"page without panels", full_project, App_Screen::Bubbles, [](GUI_App_State& app) {
                          app.controller.state.page_layouts.push_back(Page_Layout{.page_number = 3});
                          app.summary_opts.bubble_page_cursor = 2;
                      }});
    states.push_back({"image service key", full_project, App_Screen::Story, {}, 1280, 800, true});
    states.push_back({"wide window", full_project, App_Screen::Export, {}, 1920, 1080, true});
    states.push_back({"compact window", full_project, App_Screen::Panels, {}, 1280, 700});
    states.push_back({"sidebar collapsed", full_project, App_Screen::Characters,
                      [](GUI_App_State& app) { app.sidebar_collapsed = true; }});
    states.push_back({"help card", full_project, App_Screen::Layout,
                      [](GUI_App_State& app) { app.show_help_overlay = true; }});
    states.push_back({"confirmation dialog", full_project, App_Screen::Bubbles, [](GUI_App_State& app) {
                          app.show_confirm_overlay = true;
                          app.pending_confirm = Pending_Confirm_Action::Open_Project;
                      }});
    for (Contract_State& s : states) {
        if (!s.tweak) s.tweak = [](GUI_App_State&) {};
    }
    return states;
}

struct Contract_Ids {
    std::set<std::string> declared;  // clickable ids the views declared
    std::set<std::string> tested;    // ids the dispatch asked about
    bool locked = false;             // an overlay was open
};

// One state declared and dispatched: a frame to lay it out, then a frame
// with a press that hits nothing while the probe listens.
inline Contract_Ids walk_state(const Contract_State& s) {
    Scoped_Env key("FAL_API_KEY", s.fal_key ? std::optional<std::string>("test-key") : std::nullopt);
    GUI_App_State app = new_gui_app_state(s.project(), 0.0);
    app.controller.active_screen = s.screen;
    s.tweak(app);
    Frame_Driver driver(app, s.width, s.height);
    driver.frame();
    s.tweak(app);  // what the first frame may have closed (nothing should)
    Contract_Ids ids;
    ids.locked = app.show_help_overlay || app.show_confirm_overlay;
    set_click_probe([&ids](std::string_view label, std::uint32_t index) { ids.tested.insert(id_key(label, index)); });
    driver.click_at(-100, -100);
    driver.frame();
    set_click_probe({});
    clay::visit_element_ids(
        [](const clay::Element_Id& id, void* user) {
            if (clickable_id(id.label)) static_cast<Contract_Ids*>(user)->declared.insert(id_key(id.label, id.index));
        },
        &ids);
    return ids;
}

inline std::string listed(const std::set<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : ", ") + id;
    return text;
}

// Ids the dispatch tests that no view of either program declares.
inline std::set<std::string> dispatch_only_ids() {
    return {// The Script screen's summary switches have no buttons (Ctrl+H and Ctrl+J flip them).
            "btn_toggle_chars", "btn_toggle_panels",
            // Genre and audience are chosen with chips; their text fields are reached by keys only.
            "field_genre", "field_audience",
            // Other ids of the panel description's field; the panel card declares "field_panel_prompt".
            "field_panel_desc", "field_panel_desc_missing", "field_panel_desc_no_img"};
}

// Ids a view declares that no click handler tests: the Story screen's
// "Browse" buttons stay inert, the desktop has no file chooser.
inline std::set<std::string> view_only_ids() { return {"btn_browse_export", "btn_browse_project"}; }

// `dispatch_only`: ids the dispatch tests that no view declares, known and
// left; `view_only`: declared ids that the dispatch does not test.
inline void check_views_against_dispatch(const std::set<std::string>& dispatch_only,
                                         const std::set<std::string>& view_only) {
    std::set<std::string> all_declared;
    std::set<std::string> all_tested;
    for (const Contract_State& s : contract_states()) {
        SCOPED_TRACE(s.name);
        const Contract_Ids ids = walk_state(s);
        EXPECT_FALSE(ids.declared.empty());
        all_declared.insert(ids.declared.begin(), ids.declared.end());
        all_tested.insert(ids.tested.begin(), ids.tested.end());
        std::set<std::string> unhandled;
        for (const std::string& id : ids.declared) {
            const bool answers_overlay = id == "confirm_yes" || id == "confirm_no";
            // Under an overlay only the dialog's answers are tested.
            if (ids.locked && !answers_overlay) continue;
            if (!ids.tested.contains(id) && !view_only.contains(id)) unhandled.insert(id);
        }
        EXPECT_TRUE(unhandled.empty()) << "declared but not handled by the dispatch: " << listed(unhandled);
        if (ids.locked) {
            for (const std::string& id : ids.tested) {
                EXPECT_TRUE(id == "confirm_yes" || id == "confirm_no") << id << " is tested under an overlay";
            }
        }
    }
    std::set<std::string> undeclared;
    for (const std::string& id : all_tested) {
        if (!all_declared.contains(id) && !dispatch_only.contains(id)) undeclared.insert(id);
    }
    EXPECT_TRUE(undeclared.empty()) << "tested by the dispatch but declared by no view: " << listed(undeclared);
    // The known exceptions stay true exceptions: mended ones leave the lists.
    for (const std::string& id : dispatch_only) {
        EXPECT_TRUE(all_tested.contains(id) && !all_declared.contains(id)) << id << " is no longer dispatch-only";
    }
    for (const std::string& id : view_only) {
        EXPECT_TRUE(all_declared.contains(id)) << id << " is no longer declared";
    }
}

}  // namespace inkloom::test
