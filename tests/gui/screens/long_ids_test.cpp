// Long ids cost what the screen shows: a project whose panel and characters
// have ids as long as a project may hold, the characters' sharing all but
// their last byte, declares bounded element ids on every screen that shows
// them, the two characters' cards stay apart, and a press on a card's button
// acts on that card's character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/id_bounds.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/sample_projects.h"
#include "gui/view_helpers/element_ids.h"
#include "layout_engine/layout_engine.h"
#include "support/hostile_services.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

// The longest label of the latest layout's element ids.
std::size_t longest_element_label() {
    std::size_t longest = 0;
    clay::visit_element_ids(
        [](const clay::Element_Id& id, void* user) {
            std::size_t& most = *static_cast<std::size_t*>(user);
            most = std::max(most, id.label.size());
        },
        &longest);
    return longest;
}

class Long_Ids : public test::Offline_Folder_Test {
protected:
    Long_Ids() {
        test::write_file("panel.png", test::png_header(64, 64));
        const std::string base(MAX_OBJECT_ID_BYTES - 1, 'c');
        ann = base + "1";
        bob = base + "2";
        long_panel = "p1" + std::string(MAX_OBJECT_ID_BYTES - 2, 'p');
        Comic_State state = test::laid_out(test::scripted(1, 2));
        Panel& panel = state.script.pages[0].panels[0];
        state.panel_images.erase(panel.panel_id);
        state.panel_images[long_panel] = Panel_Image{};
        for (auto& [id, image] : state.panel_images) image = Panel_Image{.url = "file://panel.png"};
        for (Page_Layout_Panel& cell : state.page_layouts[0].panels) {
            if (cell.panel_id == panel.panel_id) cell.panel_id = long_panel;
        }
        panel.panel_id = long_panel;
        panel.characters_present = {ann, bob};
        state.characters = {Character{.id = ann, .name = "Ann", .description = "red scarf"},
                            Character{.id = bob, .name = "Bob", .description = "grey coat"}};
        state.script.characters = state.characters;
        EXPECT_EQ(state_ids_problem(state), "");  // a project that opens
        app = new_gui_app_state(std::move(state), 0.0);
    }

    test::Scoped_Fake_Platform platform;
    std::string ann;
    std::string bob;
    std::string long_panel;
    GUI_App_State app;
};

TEST_F(Long_Ids, EveryScreenDeclaresBoundedElementIdsThatStayApart) {
    Frame_Driver d(app);
    app.layout_selected_panel = 0;  // the long panel's cell, with its characters
    const std::string panel_key(element_key(long_panel));
    const std::string ann_key(element_key(ann));
    const std::string bob_key(element_key(bob));
    ASSERT_NE(ann_key, bob_key);
    struct Shown {
        App_Screen screen;
        std::vector<std::string> ids;
    };
    const Shown screens[] = {
        {App_Screen::Characters, {"char_card_" + ann_key, "char_card_" + bob_key, "btn_char_ref_" + bob_key}},
        {App_Screen::Panels, {"panel_card_" + panel_key, "panel_card_img_" + panel_key, "char_tag_" + ann_key,
                              "char_tag_" + bob_key}},
        {App_Screen::Layout, {"layout_char_" + ann_key, "layout_char_" + bob_key}},
    };
    for (const Shown& s : screens) {
        SCOPED_TRACE(static_cast<int>(s.screen));
        app.controller.active_screen = s.screen;
        d.frames(2);
        EXPECT_TRUE(d.errors().empty());
        EXPECT_LE(longest_element_label(), 200u);
        for (const std::string& id : s.ids) EXPECT_TRUE(Frame_Driver::element(id).found) << id.substr(0, 80);
    }
}

TEST_F(Long_Ids, APressOnACardsButtonActsOnThatCardsCharacter) {
    Frame_Driver d(app);
    app.controller.active_screen = App_Screen::Characters;
    d.frames(2);
    for (const std::string* id : {&bob, &ann}) {
        const clay::Element_Data edit =
            Frame_Driver::element(object_element_id("btn_char_edit_%s", element_key(*id)));
        ASSERT_TRUE(edit.found);
        const clay::Bounding_Box& box = edit.bounding_box;
        d.click_at(box.x + box.width / 2, box.y + box.height / 2);
        d.frames(2);
        EXPECT_TRUE(app.editing_char_id == *id);
        EXPECT_EQ(app.char_edit_text, *id == bob ? "grey coat" : "red scarf");
    }
}

}  // namespace
}  // namespace inkloom
