#pragma once
// The bridge between the layout engine and raylib: the engine's memory and
// context, the interface fonts, text measurement, the per-frame input feed,
// the drawing of render commands and the engine's error reports.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "gui/bridge/font_ids.h"
#include "platform/frame_input.h"
#include "layout_engine/layout_engine.h"
#include "raylib.h"

namespace inkloom::gui {

struct Clay_State {
    std::vector<std::byte> arena_memory;  // the layout engine's whole working memory
    Font font_default{};                  // body font
    Font font_title{};                    // title font (same file, loaded again)
    Font font_mono{};                     // monospace font
};

extern Clay_State clay_state;

struct Raylib_Font {
    std::uint16_t fontId = 0;
    Font font{};
};

// Indexed by font id: entry i holds the font of id i.
extern std::vector<Raylib_Font> raylib_fonts;

// Once, right after the window opened: the engine's context and the fonts.
void clay_init(int screen_w, int screen_h);
// Every frame, before any key handling.
void clay_update_dimensions(int screen_w, int screen_h);
// The pixels one wheel notch scrolls.
inline constexpr float WHEEL_STEP_PIXELS = 40;

// Every frame after clay_update_dimensions: pointer and button (a drag
// scrolls); the wheel's notches come as events, each applied at its own
// place (apply_frame_notches).
void clay_update_input(const Frame_Input& input);
// Inside the drawing pass, after the window was cleared.
void clay_raylib_render(std::span<const clay::Render_Command> render_commands);
// Once, before the window closes.
void clay_shutdown();

clay::Dimensions clay_measure_text(std::string_view text, const clay::Text_Config& config, void* user_data);
void clay_error_handler(const clay::Error_Data& error);

// The first font file found for each face, or the empty path.
const char* font_path_sans();
const char* font_path_mono();
// The font at `path`, or raylib's built-in font when it yields no glyphs.
Font load_font_or_default(const char* path);

Color clay_color_to_rl(clay::Color color);

}  // namespace inkloom::gui
