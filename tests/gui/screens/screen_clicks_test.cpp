// The screens driven as a user drives them: scripted frames of the whole
// desktop frame (keys, layout, click dispatch), the pointer put on a
// button's box and the left button pressed, with stand-in services where an
// action reaches one. Also the lists that scroll, by the wheel and by dragging.

#include <gtest/gtest.h>

#include <string>

#include "../fake_platform.h"
#include "../frame_driver.h"
#include "core/state.h"
#include "gui/app_state.h"
#include "gui/job_waits.h"
#include "gui/view_helpers/log_slots.h"
#include "screen_states.h"
#include "support/fake_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Fake_Services;
using test::Frame_Driver;

class Screen_Clicks : public test::Offline_Folder_Test {
protected:
    Screen_Clicks() { use(new_initial_state(), App_Screen::Story); }

    void use(Comic_State state, App_Screen screen) {
        app = new_gui_app_state(std::move(state), 0.0);
        app.controller.active_screen = screen;
        driver.frame();  // the boxes that the next frame's clicks are tested against
    }

    // The pointer on the middle of the element, the left button pressed in
    // the next frame; then one more frame so that the layout shows the result.
    void click(std::string_view id) {
        ASSERT_TRUE(driver.click_element(id)) << id;
        driver.frame();
        driver.frame();
    }

    void type(const std::string& text) {
        driver.type(text);
        driver.frame();
    }

    static bool shown(std::string_view id) { return Frame_Driver::element(id).found; }
    static float top(std::string_view id) { return Frame_Driver::element(id).bounding_box.y; }

    test::Scoped_Env tmpdir{"TMPDIR", dir.path()};
    test::Scoped_Env quick_images{"PATH", test::path_with_first(test::write_fake_image_program(dir.file("image-bin")))};
    test::Scoped_Fake_Platform platform;
    GUI_App_State app;
    Frame_Driver driver{app, 1280, 1000};
};

TEST_F(Screen_Clicks, StoryChoicesFieldsAndFormat) {
    click("btn_genre_slice-of-life");
    EXPECT_EQ(app.controller.state.story_genre, "slice-of-life");
    EXPECT_EQ(app.status_msg, "Genre: slice-of-life");
    EXPECT_TRUE(app.is_dirty);
    click("btn_style_western-comic");
    EXPECT_EQ(app.controller.state.art_style, "western-comic");
    click("btn_aud_mature");
    EXPECT_EQ(app.controller.state.target_audience, "mature");
    EXPECT_EQ(app.status_msg, "Audience: mature");

    click("btn_cbz");
    EXPECT_EQ(app.export_format, Export_Format::CBZ);
    EXPECT_EQ(app.export_path, "./gui_export.cbz");
    EXPECT_EQ(app.status_msg, "Export format: CBZ (./gui_export.cbz)");

    // A field takes typing once clicked.
    click("field_project");
    EXPECT_EQ(app.selected_field, 5);
    click("field_idea");
    EXPECT_EQ(app.selected_field, 0);
    type("A lighthouse");
    EXPECT_EQ(app.controller.state.story_idea, "A lighthouse");
    click("field_pages");
    EXPECT_EQ(app.selected_field, 4);
    click("field_export");
    EXPECT_EQ(app.selected_field, 3);

    // Browse has no file chooser: nothing changes.
    const std::string status = app.status_msg;
    const std::int64_t pushed = app.action_log.count;
    click("btn_browse_export");
    click("btn_browse_project");
    EXPECT_EQ(app.status_msg, status);
    EXPECT_EQ(app.action_log.count, pushed);
    EXPECT_EQ(app.export_path, "./gui_export.cbz");
    EXPECT_EQ(app.project_path, "./gui_project.comic.json");
}

TEST_F(Screen_Clicks, ScriptPagesWrapAround) {
    use(test::script_only(), App_Screen::Script);
    click("btn_script_next");
    EXPECT_EQ(app.summary_opts.script_page_cursor, 1);
    EXPECT_TRUE(shown("ScriptDetailPanel_3"));
    click("btn_script_next");
    EXPECT_EQ(app.summary_opts.script_page_cursor, 0);
    click("btn_script_prev");
    EXPECT_EQ(app.summary_opts.script_page_cursor, 1);
}

TEST_F(Screen_Clicks, CharacterWorkWithoutAndWithTheImageService) {
    use(test::script_only(), App_Screen::Characters);
    click("btn_char_ref_mira");
    EXPECT_EQ(app.status_msg, "FAL_API_KEY is missing");
    click("btn_char_sheet_oren");
    EXPECT_EQ(app.status_msg, "FAL_API_KEY is missing");
    click("btn_char_gen_all");
    EXPECT_EQ(app.status_msg, "FAL_API_KEY is missing");

    click("btn_char_parse_all");
    EXPECT_EQ(app.status_msg, "Parsed 2 character descriptions");
    EXPECT_TRUE(app.is_dirty);

    // Edit, type, save.
    click("btn_char_edit_oren");
    EXPECT_EQ(app.editing_char_id, "oren");
    EXPECT_EQ(app.selected_field, 8);
    ASSERT_TRUE(shown("field_char_desc"));
    type("a tall miller");
    EXPECT_EQ(app.char_edit_text, "a tall miller");
    click("btn_char_save_oren");
    EXPECT_EQ(app.status_msg, "Character description updated");
    EXPECT_EQ(app.controller.state.characters[1].description, "a tall miller");
    EXPECT_EQ(app.editing_char_id, "");
    EXPECT_EQ(app.selected_field, 0);
    EXPECT_FALSE(shown("field_char_desc"));

    Fake_Services services;
    services.answer_image(200, Fake_Services::image_reply("https://images.example.test/mira_ref.png"));
    click("btn_char_ref_mira");
    EXPECT_EQ(app.status_msg, "Generating reference for Mira (0 s)");
    ASSERT_TRUE(test::finish_service_jobs(app));
    EXPECT_EQ(app.status_msg, "Generated reference for Mira");
    EXPECT_EQ(app.controller.state.characters[0].reference_image_url, "https://images.example.test/mira_ref.png");
    click("btn_char_gen_all");
    ASSERT_TRUE(test::finish_service_jobs(app));
    EXPECT_EQ(app.status_msg, "Generated 1 character references");
    EXPECT_NE(app.controller.state.characters[1].reference_image_url, "");
}

TEST_F(Screen_Clicks, PanelsRowsNavigatorGenerationAndPromptEdit) {
    use(test::script_only(), App_Screen::Panels);
    click("panel_row_4");
    EXPECT_EQ(app.summary_opts.panel_cursor, 4);
    EXPECT_EQ(app.status_msg, "Viewing panel 5/6");
    EXPECT_TRUE(shown("panel_card_p5"));
    click("btn_panels_next");
    click("btn_panels_next");
    EXPECT_EQ(app.summary_opts.panel_cursor, 0);
    click("btn_panels_prev");
    EXPECT_EQ(app.summary_opts.panel_cursor, 5);

    click("btn_panels_gen_all");
    EXPECT_EQ(app.status_msg, "FAL key missing");
    click("btn_panel_regenerate");
    EXPECT_EQ(app.status_msg, "FAL_API_KEY is missing");

    // The edited description is a text field: what is typed is what is saved.
    click("btn_panel_edit");
    EXPECT_EQ(app.editing_panel_id, "p6");
    EXPECT_EQ(app.selected_field, 9);
    ASSERT_TRUE(shown("field_panel_prompt"));
    type(" at dawn");
    EXPECT_EQ(app.panel_edit_text, "panel 6 at dawn");
    click("btn_panel_save");
    EXPECT_EQ(app.status_msg, "Panel description updated");
    EXPECT_EQ(app.controller.state.script.pages[1].panels[2].description, "panel 6 at dawn");
    EXPECT_EQ(app.editing_panel_id, "");
    EXPECT_FALSE(shown("field_panel_prompt"));
    EXPECT_TRUE(app.is_dirty);

    Fake_Services services;
    click("btn_panels_gen_all");
    ASSERT_TRUE(test::finish_service_jobs(app));
    EXPECT_EQ(app.status_msg, "Generated 6 panels via FAL");
    EXPECT_EQ(app.controller.state.panel_images.size(), 6u);
    // With an image the card offers Regen and Draw.
    driver.frame();
    EXPECT_TRUE(shown("btn_panel_draw"));
}

TEST_F(Screen_Clicks, ExportButtonsSetTheirFormatThenExport) {
    use(new_initial_state(), App_Screen::Export);
    click("btn_export_png");
    EXPECT_EQ(app.export_format, Export_Format::PNG);
    EXPECT_EQ(app.export_path, "./gui_export.zip");
    EXPECT_EQ(app.status_msg, "Export blocked: generate panels + layout first");
    // "Export as PDF" writes a PDF whatever the Story screen chose.
    click("btn_export_now");
    EXPECT_EQ(app.export_format, Export_Format::PDF);
    EXPECT_EQ(app.export_path, "./gui_export.pdf");

    Fake_Services services;  // the panel images' downloads
    use(test::layouts(), App_Screen::Export);
    click("btn_export_cbz");
    ASSERT_TRUE(driver.frames_until_export_ends());
    EXPECT_EQ(app.status_msg, "Exported CBZ to ./gui_export.cbz (2 pages)");
    EXPECT_EQ(app.action_log.entries[action_log_slot(app.action_log.count - 2)],
              "Exporting CBZ to ./gui_export.cbz (2 pages)");
    EXPECT_TRUE(test::file_exists(dir.file("gui_export.cbz")));
    EXPECT_EQ(app.controller.state.export_format, Export_Format::CBZ);
    EXPECT_EQ(app.controller.active_screen, App_Screen::Export);
}

// A list with more rows than fit: its box stays in the window and the wheel
// over it (or a drag on it) moves its rows.
TEST_F(Screen_Clicks, LongListsScroll) {
    struct Case {
        const char* name;
        App_Screen screen;
        const char* list;
        const char* first;
    };
    Comic_State state = test::scripted(1, 40);
    for (int i = 0; i < 30; ++i) {
        const std::string id = "c" + std::to_string(i);
        state.characters.push_back(Character{.id = id, .name = "Person " + id, .description = "a face in the crowd"});
    }
    const Case cases[] = {
        {"characters", App_Screen::Characters, "CharsScroll", "char_card_c0"},
        {"script panels", App_Screen::Script, "ScriptPanelScroll", "ScriptDetailPanel_1"},
        {"panel list", App_Screen::Panels, "PanelGridRight", "panel_row_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(state, c.screen);
        driver.frame();
        const clay::Bounding_Box list = Frame_Driver::element(c.list).bounding_box;
        EXPECT_LE(list.y + list.height, 1000 - 40);  // above the bottom bar
        const float before = top(c.first);

        driver.move_mouse(list.x + list.width / 2, list.y + list.height / 2);
        driver.notch_at(list.x + list.width / 2, list.y + list.height / 2, -2);
        driver.frame();
        driver.frame();
        EXPECT_FLOAT_EQ(top(c.first), before - 80);

        // Dragging up moves the rows with the pointer: the button pressed
        // and held while the pointer moves, then let go.
        const float x = list.x + 4;
        const float y = list.y + list.height / 2;
        driver.move_mouse(x, y);
        driver.add_event(button_event(MOUSE_BUTTON_LEFT, false, x, y));
        driver.input().left_down = true;
        driver.frame();
        driver.move_mouse(x, y - 50);
        driver.frame();
        driver.add_event(button_event(MOUSE_BUTTON_LEFT, true, x, y - 50));
        driver.input().left_down = false;
        driver.frame();
        EXPECT_FLOAT_EQ(top(c.first), before - 130);
    }
}

}  // namespace
}  // namespace inkloom
