// Placeholder bodies; the bridge itself follows.

#include "gui/bridge/clay_bridge.h"

namespace inkloom::gui {

Clay_State clay_state;
std::vector<Raylib_Font> raylib_fonts;

void clay_init(int, int) {}
void clay_update_dimensions(int, int) {}
void clay_update_input(const Frame_Input&) {}
void clay_raylib_render(std::span<const clay::Render_Command>) {}
void clay_shutdown() {}
clay::Dimensions clay_measure_text(std::string_view, const clay::Text_Config&, void*) { return {}; }
void clay_error_handler(const clay::Error_Data&) {}
const char* font_path_sans() { return ""; }
const char* font_path_mono() { return ""; }
Font load_font_or_default(const char*) { return Font{}; }
Color clay_color_to_rl(clay::Color color) {
    return Color{static_cast<unsigned char>(static_cast<int>(color.r)), static_cast<unsigned char>(static_cast<int>(color.g)),
                 static_cast<unsigned char>(static_cast<int>(color.b)), static_cast<unsigned char>(static_cast<int>(color.a))};
}

}  // namespace inkloom::gui
