// The Script and Panels screens' cards in scripted frames: "Copy Page" and
// "Copy All" put the listings on the clipboard with service keys masked, and
// the panel card's list and generate button reach their actions.

#include <gtest/gtest.h>

#include "classic/gui/summary_views.h"
#include "classic_frames.h"
#include "gui/actions/list_cursors.h"
#include "gui/actions/local_helpers.h"

namespace inkloom {
namespace {

using Classic_Detail_Cards = test::Classic_Frame_Test;

TEST_F(Classic_Detail_Cards, ScriptCopiesMaskServiceKeys) {
    test::Scoped_Env key{"DEEPSEEK_API_KEY", std::string("sk-live-123")};
    click_and_finish(controls().script_btn);
    run(test::key_frame({KEY_TWO}));
    ASSERT_EQ(win.controller.active_screen, App_Screen::Script);
    win.controller.state.script.title = "Story sk-live-123";
    win.summary_opts.script_page_cursor = 1;

    const struct {
        Rectangle btn;
        const char* status;
        const char* starts;
    } cases[] = {
        {controls().script_copy_page_btn, "Copied script page detail", "Title: Story ***\nPage 2/2"},
        {controls().script_copy_all_btn, "Copied full script", "Title: Story ***\nSynopsis: "},
    };
    for (const auto& c : cases) {
        platform.state().clipboard.reset();
        click(c.btn);
        EXPECT_EQ(win.status_msg, c.status);
        ASSERT_TRUE(platform.state().clipboard.has_value());
        EXPECT_EQ(platform.state().clipboard->rfind(c.starts, 0), 0u) << *platform.state().clipboard;
        EXPECT_EQ(platform.state().clipboard->find("sk-live-123"), std::string::npos);
    }

    // Once another screen shows, the same places are the action log's card.
    run(test::key_frame({KEY_ONE}));
    ASSERT_EQ(win.controller.active_screen, App_Screen::Story);
    platform.state().clipboard.reset();
    click(controls().script_copy_all_btn);
    EXPECT_FALSE(platform.state().clipboard.has_value());
}

TEST_F(Classic_Detail_Cards, PanelCardPicksAndRegeneratesPanels) {
    click_and_finish(controls().script_btn);
    click_and_finish(controls().panels_btn);
    run(test::key_frame({KEY_FOUR}));
    ASSERT_EQ(win.controller.active_screen, App_Screen::Panels);
    Comic_State& state = win.controller.state;
    const std::int64_t count = count_script_panels(state.script);
    ASSERT_GE(count, 2);

    const classic::Classic_Frame_Values fv = classic::frame_geometry(1600, 1000);
    auto view = [&] {
        return classic::panels_detail_view(state, fv.log_x, fv.lower_y, fv.detail_w, classic::DETAIL_CARD_H,
                                           win.summary_opts.panel_cursor);
    };
    // A click on the second row of the list moves the cursor there.
    click(view().rows.at(1).rect);
    EXPECT_EQ(win.summary_opts.panel_cursor, 1);
    EXPECT_EQ(win.status_msg, "Viewing panel 2/" + std::to_string(count));

    // The button generates the panel at the cursor again: a failed panel gets
    // an image and its error is gone.
    const std::string id = panel_by_flat_index(state.script, 1).panel->panel_id;
    state.panel_images.erase(id);
    state.panel_errors[id] = "timeout";
    EXPECT_EQ(view().button_label, "Generate");
    win.is_dirty = false;
    click_and_finish(view().retry_btn);
    EXPECT_TRUE(win.is_dirty);
    EXPECT_EQ(win.status_msg, "Regenerated panel " + id);
    EXPECT_EQ(state.panel_images.count(id), 1u);
    EXPECT_EQ(state.panel_errors.count(id), 0u);
    EXPECT_EQ(view().button_label, "Regenerate");

    // The wheel over the card moves the cursor, clamped, and always reports it.
    run(test::wheel_at(static_cast<float>(fv.log_x + 40), static_cast<float>(fv.lower_y + 100), 5.0f));
    EXPECT_EQ(win.summary_opts.panel_cursor, 0);
    EXPECT_EQ(win.status_msg, "Viewing panel 1/" + std::to_string(count));

    // Under the help card the panel card takes no click.
    win.show_help_overlay = true;
    click(view().rows.at(1).rect);
    EXPECT_EQ(win.summary_opts.panel_cursor, 0);
}

}  // namespace
}  // namespace inkloom
