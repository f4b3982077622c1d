// The bar at the top of the main column: the active screen's title, the four
// pipeline stages with their state, the readiness meter and the Casual/Pro
// switch.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "gui/frame/frame_hover.h"
#include "gui/kit/kit.h"
#include "gui/runtime/animations.h"
#include "gui/runtime/frame_arena.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/readiness.h"
#include "gui/view_helpers/text_cuts.h"
#include "gui/views.h"
#include "ui/screens.h"

namespace inkloom {

namespace {

using namespace gui;

constexpr int STAGE_COUNT = 4;
constexpr std::array<std::string_view, STAGE_COUNT> STAGE_LABELS = {"Script", "Panels", "Layout", "Export"};
constexpr clay::Child_Alignment MIDDLE_LEFT{clay::Align_X::Left, clay::Align_Y::Center};

std::string_view meter_text(Stage_Count count) {
    return frame_format("%lld/%lld", static_cast<long long>(count.ready), static_cast<long long>(count.total));
}

std::string_view counts_text(const Comic_State& s) {
    return frame_format("C:%zu P:%zu", s.characters.size(), s.panel_images.size());
}

// inkloom-lite's status line after the counts: a status longer than 40
// bytes is cut to its first 37 and "...".
std::string_view shown_status(const std::string& status) {
    const std::string_view head = utf8_prefix(status, 37);
    return status.size() > 40 ? frame_format("%.*s...", static_cast<int>(head.size()), head.data())
                              : frame_text(status);
}

struct Stage {
    bool done = false;
    bool current = false;
};

// Stage i is current when the stages before it are done and it is not, and
// the Export stage whenever the layout is done (so also once it is done
// itself). More than one stage can be current.
std::array<Stage, STAGE_COUNT> pipeline_stages(const Comic_State& s) {
    const bool script = script_stage_ready(s);
    const bool panels = panels_stage_ready(s);
    const bool layout = layout_stage_ready(s);
    const bool exported = export_stage_ready(s);
    return {{
        {script, !script},
        {panels, script && !panels},
        {layout, panels && !layout},
        {exported, layout},
    }};
}

clay::Color stage_color(const Pipeline_Look& L, Stage stage) {
    if (stage.done) return L.stage_done;
    return stage.current ? L.stage_current : L.stage_idle;
}

void declare_stage(const Pipeline_Look& L, int i, Stage stage) {
    const clay::Color color = stage_color(L, stage);
    clay::Element step(clay::make_id("PStep", static_cast<std::uint32_t>(i)));
    const bool hovered = widget_hovered();
    step.configure({.layout = {.sizing = {clay::fixed(L.stage_width), clay::fixed(L.stage_height)},
                               .child_gap = L.stage_gap,
                               .child_alignment = {clay::Align_X::Center, clay::Align_Y::Top},
                               .direction = clay::Layout_Direction::Top_To_Bottom},
                    .background_color = hovered ? L.stage_hover_bg : CLAY_NONE,
                    .corner_radius = clay::Corner_Radius::all(L.stage_radius)});
    if (L.stage_dots) {
        clay::Element dot({.id = clay::make_id(frame_format("PStepDot%d", i)),
                           .layout = {.sizing = {clay::fixed(8), clay::fixed(8)}},
                           .background_color = color,
                           .corner_radius = clay::Corner_Radius::all(4)});
    } else {
        clay_body_text(stage.done ? "\u25CF" : "\u25CB", color, L.stage_glyph_size);
    }
    clay_body_text(STAGE_LABELS[i], color, L.stage_label_size);
}

void declare_connector(const Pipeline_Look& L, int i, bool done) {
    clay::Element line({.id = clay::make_id("PLine", static_cast<std::uint32_t>(i)),
                        .layout = {.sizing = {clay::fixed(L.line_width), clay::fixed(L.line_height)}},
                        .background_color = done ? L.line_done : L.line_idle,
                        .corner_radius = clay::Corner_Radius::all(L.line_radius)});
}

void declare_stages(const Pipeline_Look& L, const std::array<Stage, STAGE_COUNT>& stages) {
    for (int i = 0; i < STAGE_COUNT; ++i) {
        declare_stage(L, i, stages[i]);
        if (i + 1 < STAGE_COUNT) declare_connector(L, i, stages[i].done);
    }
}

void declare_meter(const Pipeline_Look& L, Stage_Count count) {
    const float pct = stage_progress(count);
    const std::string_view text = meter_text(count);
    clay::Element meter({.id = clay::make_id("PBarProgress"),
                         .layout = {.child_gap = L.meter_gap, .child_alignment = MIDDLE_LEFT}});
    if (L.meter_text_first) clay_text(text, L.meter_text);
    declare_progress_track("PBarMinibar", "PBarMinibarFill", {clay::fixed(L.minibar_width), clay::fixed(4)},
                           L.minibar_track, pct);
    if (!L.meter_text_first) clay_text(text, L.meter_text);
}

void declare_mode_switch(const Pipeline_Look& L, bool is_casual) {
    clay::Element row({.id = clay::make_id("ModeToggleRow"),
                       .layout = {.padding = clay::Padding::all(L.mode_row_padding), .child_gap = CLAY_SPACE_2},
                       .background_color = L.mode_row_bg,
                       .corner_radius = clay::Corner_Radius::all(L.mode_row_radius)});
    declare_nav_chip("btn_mode_casual", "Casual", is_casual);
    declare_nav_chip("btn_mode_pro", "Pro", !is_casual);
}

// inkloom-lite's counts and status line after the mode switch.
void declare_status_texts(const GUI_App_State& app, const Pipeline_Look& L) {
    clay_text(counts_text(app.controller.state), L.status_text);
    clay_text(shown_status(app.status_msg), L.status_text);
}

float text_width(std::string_view text, const Text_Look& t) {
    return clay::measure_text(text, {.font_id = t.font, .font_size = t.size}).width;
}

// The widest word of a text that wraps at its words: the least room it
// takes.
float widest_word(std::string_view text, const Text_Look& t) {
    float widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) widest = std::max(widest, text_width(text.substr(start, end - start), t));
        start = end + 1;
    }
    return widest;
}

// The least width the bar takes in one row: its fixed parts, the meter, the
// mode switch and the texts (the status line at its widest word).
float one_row_width(const GUI_App_State& app, const Pipeline_Look& L) {
    // The title, the stages (in their box, or themselves with the lines
    // between them), the spacer, the meter, the mode switch and the texts.
    const int stage_children = L.steps_box ? 1 : 2 * STAGE_COUNT - 1;
    const int children = 1 + stage_children + 3 + (L.status_texts ? 2 : 0);
    float w = static_cast<float>(L.bar_padding.left + L.bar_padding.right) + L.title_width;
    w += STAGE_COUNT * L.stage_width + (STAGE_COUNT - 1) * L.line_width;
    w += text_width(meter_text(ready_stage_count(app.controller)), L.meter_text) + L.meter_gap + L.minibar_width;
    w += 2.0f * L.mode_row_padding + CLAY_SPACE_2 + nav_chip_width("Casual") + nav_chip_width("Pro");
    if (L.status_texts) {
        w += text_width(counts_text(app.controller.state), L.status_text) +
             widest_word(shown_status(app.status_msg), L.status_text);
    }
    return w + static_cast<float>((children - 1) * L.bar_gap);
}

// Whether the main column is too narrow for the bar in one row; then the
// meter, the mode switch and the texts take a second row, at its right end.
bool bar_takes_two_rows(const GUI_App_State& app, const Pipeline_Look& L, Breakpoint bp) {
    const float main_w =
        clay::layout_dimensions().width - static_cast<float>(sidebar_width(bp, app.sidebar_collapsed, 0.0f));
    return main_w < one_row_width(app, L);
}

void declare_title_and_stages(const GUI_App_State& app, const Pipeline_Look& L) {
    {
        clay::Element title({.id = clay::make_id("PipelineTitle"),
                             .layout = {.sizing = {clay::fixed(L.title_width), clay::fit()}}});
        clay_title_text(frame_text(screen_name(app.controller.active_screen)), CLAY_TEXT_BRIGHT, L.title_size);
    }
    const std::array<Stage, STAGE_COUNT> stages = pipeline_stages(app.controller.state);
    // While the panel editor is open the steps switch no screen (the click
    // dispatch leaves them alone), so they do not light up under the pointer.
    const Hover_Block inert(app.editor.active);
    if (L.steps_box) {
        clay::Element steps({.id = clay::make_id("PipelineSteps"), .layout = {.child_alignment = MIDDLE_LEFT}});
        declare_stages(L, stages);
    } else {
        declare_stages(L, stages);
    }
}

void declare_meter_mode_and_status(const GUI_App_State& app, const Pipeline_Look& L) {
    declare_meter(L, ready_stage_count(app.controller));
    declare_mode_switch(L, app.controller.state.user_mode == User_Mode::Casual);
    if (L.status_texts) declare_status_texts(app, L);
}

}  // namespace

void declare_pipeline_bar(const GUI_App_State& app, Breakpoint bp) {
    const Pipeline_Look& L = look().pipeline;
    Frame_Hover_Block hover_block(app);
    const bool two_rows = bar_takes_two_rows(app, L, bp);
    clay::Element bar(
        {.id = clay::make_id("PipelineBar"),
         .layout = {.sizing = {clay::grow(), two_rows ? clay::fit(L.bar_min_height)
                                                      : clay::fit(L.bar_min_height, L.bar_max_height)},
                    .padding = L.bar_padding,
                    .child_gap = two_rows ? L.bar_padding.top : L.bar_gap,
                    .child_alignment = MIDDLE_LEFT,
                    .direction = two_rows ? clay::Layout_Direction::Top_To_Bottom : clay::Layout_Direction::Left_To_Right},
         .background_color = L.bar_bg,
         .border = {.color = L.bar_separator, .width = {.bottom = 1}}});
    if (!two_rows) {
        declare_title_and_stages(app, L);
        declare_spacer("PBarSpacer");
        declare_meter_mode_and_status(app, L);
        return;
    }
    const clay::Layout_Config row{
        .sizing = {clay::grow(), clay::fit()}, .child_gap = L.bar_gap, .child_alignment = MIDDLE_LEFT};
    {
        clay::Element first({.id = clay::make_id("PBarRow", 0), .layout = row});
        declare_title_and_stages(app, L);
        declare_spacer("PBarSpacer");
    }
    clay::Layout_Config right = row;
    right.child_alignment.x = clay::Align_X::Right;
    clay::Element second({.id = clay::make_id("PBarRow", 1), .layout = right});
    declare_meter_mode_and_status(app, L);
}

}  // namespace inkloom
