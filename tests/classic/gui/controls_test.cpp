// The classic window's geometry and control rectangles for a table of
// window sizes, and scripted clicks reaching the controls' actions.

#include <gtest/gtest.h>

#include "classic/gui/controls.h"
#include "classic_frames.h"

namespace inkloom {
namespace {

using classic::build_controls;
using classic::frame_geometry;

struct Geometry_Case {
    int w, h;
    bool compact;
    int main_w, status_w, log_x, lower_y, max_scroll;
    int confirm_x;  // the confirmation dialog's Confirm button
};

TEST(Classic_Controls, GeometryForWindowSizes) {
    const Geometry_Case cases[] = {
        // Low windows keep the lower cards below the action rows and scroll
        // the main column; from 1024 pixels of height it all shows.
        {1000, 600, true, 960, 479, 763, 784, 424, 240 + 180},
        {1280, 720, true, 978, 488, 772, 784, 304, 380 + 180},
        {1240, 859, true, 960, 479, 763, 784, 165, 360 + 180},
        {1240, 860, false, 960, 479, 763, 784, 164, 360 + 180},
        {1280, 1024, false, 978, 488, 772, 784, 0, 380 + 180},
        {1921, 1080, false, 1619, 808, 1092, 828, 0, 700 + 180},
        {2560, 1440, false, 2258, 1128, 1412, 1188, 0, 1020 + 180},
    };
    for (const Geometry_Case& c : cases) {
        const classic::Classic_Frame_Values fv = frame_geometry(c.w, c.h);
        EXPECT_EQ(fv.compact_mode, c.compact) << c.w << "x" << c.h;
        EXPECT_EQ(fv.main_w, c.main_w) << c.w;
        EXPECT_EQ(fv.status_w, c.status_w) << c.w;
        EXPECT_EQ(fv.log_x, c.log_x) << c.w;
        EXPECT_EQ(fv.lower_y, c.lower_y) << c.h;
        EXPECT_EQ(fv.max_scroll, c.max_scroll) << c.h;
        const classic::Classic_Controls ctl = build_controls(fv);
        EXPECT_EQ(ctl.confirm_yes_btn.x, c.confirm_x) << c.w;
        EXPECT_EQ(ctl.idea_rec.width, c.main_w - 460) << c.w;
        EXPECT_EQ(ctl.pages_rec.x, c.w - 120) << c.w;
        EXPECT_EQ(ctl.log_clear_btn.x, c.log_x + 388) << c.w;
        EXPECT_EQ(ctl.path_fix_all_status_btn.y, c.lower_y - 36) << c.h;
        EXPECT_EQ(ctl.nav[7].y, 90 + 36 * 7);
        // The status card (164 above the lower cards) starts below the Actions card.
        EXPECT_GE(fv.lower_y - classic::STATUS_CARD_ABOVE, classic::ACTIONS_CARD_Y + classic::ACTIONS_CARD_H) << c.h;

        // Scrolled to the end, the lower cards move up by the scroll and the
        // last row ends inside the window; the header and the dialog stay.
        const classic::Classic_Frame_Values end = frame_geometry(c.w, c.h, 100000);
        EXPECT_EQ(end.scroll, c.max_scroll) << c.h;
        EXPECT_EQ(end.lower_y, c.lower_y - c.max_scroll) << c.h;
        const classic::Classic_Controls scrolled = build_controls(end);
        EXPECT_EQ(scrolled.idea_rec.y, 90 - c.max_scroll) << c.h;
        EXPECT_LE(scrolled.summary_sort_btn.y + scrolled.summary_sort_btn.height, c.h) << c.h;
        EXPECT_EQ(scrolled.pages_rec.y, ctl.pages_rec.y);
        EXPECT_EQ(scrolled.confirm_yes_btn.y, ctl.confirm_yes_btn.y);
        EXPECT_EQ(frame_geometry(c.w, c.h, -5).scroll, 0);
    }
}

using Classic_Clicks = test::Classic_Frame_Test;

// A click on each control reaches its action (the status it shows, or the
// state it changes).
TEST_F(Classic_Clicks, EachControlReachesItsAction) {
    const classic::Classic_Controls c = controls();
    struct Case {
        Rectangle r;
        const char* status;
    };
    const Case cases[] = {
        {c.export_copy_btn, "Copied export path to clipboard"},
        {c.export_preset_btn, "Preset export path: ./comic.pdf"},
        {c.png_format_btn, nullptr},
        {c.script_src_deepseek_btn, "DeepSeek key missing (set DEEPSEEK_API_KEY)"},
        {c.script_src_local_btn, "Script source: Local"},
        {c.autosave_btn, "Autosave: no"},
        {c.autosave_30_btn, "Autosave interval: 30s"},
        {c.panels_btn, "Generate script before panels"},
        {c.layout_btn, "Generate panels before layout"},
        {c.export_btn, "Export blocked: generate panels + layout first"},
        {c.reset_helpers_btn, "Reset helper fields to defaults"},
        {c.log_reset_btn, "Reset log view"},
        {c.nav[1], "screen blocked by workflow guards"},
        {c.nav[7], "Screen: Community"},
        {c.script_btn, "Generated local script"},
        {c.panels_btn, "Generated local panels"},
        {c.layout_btn, "Auto layout generated"},
    };
    for (const Case& k : cases) {
        // A pipeline button's job runs to its end before its status is read.
        click_and_finish(k.r);
        if (k.status) {
            EXPECT_EQ(win.status_msg, k.status) << k.r.x << "," << k.r.y;
        }
    }
    EXPECT_EQ(win.export_format, Export_Format::PNG);
    EXPECT_FALSE(win.autosave_enabled);
    EXPECT_EQ(win.autosave_interval_text, "20");  // the helpers were reset after the 30 s preset

    click(c.idea_rec);
    EXPECT_EQ(win.selected_field, 0);
    click(c.autosave_rec);
    EXPECT_EQ(win.selected_field, 6);
    click(c.pages_rec);
    EXPECT_EQ(win.selected_field, 4);
    click(c.help_btn);
    EXPECT_TRUE(win.show_help_overlay);
    // Nothing under the open help card takes a click.
    click(c.autosave_btn);
    EXPECT_FALSE(win.autosave_enabled);
}

}  // namespace
}  // namespace inkloom
