// The bridge's life cycle and per-frame calls: the engine's memory and
// context, the fonts, the input feed, drawing and error reports.

#include "gui/bridge/clay_bridge.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/bridge/draw_operations.h"
#include "shared/profile.h"

namespace inkloom::gui {

Clay_State clay_state;
std::vector<Raylib_Font> raylib_fonts;

namespace {

// Reused every frame so that drawing allocates nothing once warm.
std::vector<Draw_Op> frame_ops;
std::string frame_trace;
std::string text_copy;

void draw(const Draw_Op& op) {
    switch (op.kind) {
        case Draw_Kind::Rectangle: DrawRectangle(op.x, op.y, op.width, op.height, op.color); break;
        case Draw_Kind::Rounded_Rectangle: DrawRectangleRounded(op.rect, op.roundness, op.segments, op.color); break;
        case Draw_Kind::Ring:
            DrawRing(op.center, op.inner_radius, op.outer_radius, op.start_angle, op.end_angle, op.segments, op.color);
            break;
        case Draw_Kind::Text:
            // raylib wants a terminated string; the engine's texts are slices.
            text_copy.assign(op.text);
            DrawTextEx(raylib_fonts[op.font_id].font, text_copy.c_str(), op.position, op.font_size, op.spacing,
                       op.color);
            break;
        case Draw_Kind::Texture: DrawTextureEx(op.texture, op.position, 0, op.scale, op.color); break;
        case Draw_Kind::Scissor_Begin: BeginScissorMode(op.x, op.y, op.width, op.height); break;
        case Draw_Kind::Scissor_End: EndScissorMode(); break;
    }
}

}  // namespace

void clay_init(int screen_w, int screen_h) {
    clay_state.arena_memory.assign(clay::min_memory_size(), std::byte{0});
    clay::initialize(clay_state.arena_memory,
                     {static_cast<float>(screen_w), static_cast<float>(screen_h)}, {clay_error_handler, nullptr});
    clay::set_measure_text_function(clay_measure_text, nullptr);
    const char* sans = font_path_sans();
    const char* mono = font_path_mono();
    clay_state.font_default = load_font_or_default(sans);
    clay_state.font_title = load_font_or_default(sans);
    clay_state.font_mono = load_font_or_default(mono);
    raylib_fonts.clear();
    raylib_fonts.reserve(3);
    raylib_fonts.push_back({CLAY_FONT_BODY, clay_state.font_default});
    raylib_fonts.push_back({CLAY_FONT_TITLE, clay_state.font_title});
    raylib_fonts.push_back({CLAY_FONT_MONO, clay_state.font_mono});
}

void clay_update_dimensions(int screen_w, int screen_h) {
    clay::set_layout_dimensions({static_cast<float>(screen_w), static_cast<float>(screen_h)});
}

// The wheel's notches are the frame's events, each applied at its own place
// (apply_frame_notches): only the pointer and a drag move containers here.
void clay_update_input(const Frame_Input& input) {
    clay::set_pointer_state({input.mouse_x, input.mouse_y}, input.left_down);
    clay::update_scroll_containers(true, {0, 0}, input.dt);
}

void clay_raylib_render(std::span<const clay::Render_Command> render_commands) {
    frame_ops.clear();
    frame_trace.clear();
    const Draw_Options options{raylib_fonts.size(), build_profile().image_trace_lines};
    append_draw_operations(render_commands, options, frame_ops, frame_trace);
    if (!frame_trace.empty()) std::fputs(frame_trace.c_str(), stderr);
    for (const Draw_Op& op : frame_ops) draw(op);
}

void clay_shutdown() {
    for (const Raylib_Font& entry : raylib_fonts) {
        // raylib leaves its built-in font alone, so a fallback entry is skipped.
        if (entry.font.glyphCount > 0 && entry.font.glyphs != nullptr) UnloadFont(entry.font);
    }
    std::vector<Raylib_Font>().swap(raylib_fonts);
    // The context lives in the arena: it goes with it.
    clay::set_current_context(nullptr);
    std::vector<std::byte>().swap(clay_state.arena_memory);
}

void clay_error_handler(const clay::Error_Data& error) {
    if (error.type == clay::Error_Type::Duplicate_Id || error.type == clay::Error_Type::Percentage_Over_1) return;
    const std::string_view name = clay::error_type_name(error.type);
    std::fprintf(stderr, "CLAY ERROR: {errorType: %.*s, errorText: %.*s, userData: %p}\n",
                 static_cast<int>(name.size()), name.data(), static_cast<int>(error.text.size()), error.text.data(),
                 error.user_data);
}

Color clay_color_to_rl(clay::Color color) {
    const auto component = [](float v) { return static_cast<unsigned char>(static_cast<int>(v) & 0xFF); };
    return Color{component(color.r), component(color.g), component(color.b), component(color.a)};
}

}  // namespace inkloom::gui
