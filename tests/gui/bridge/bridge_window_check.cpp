// A real window drawn through the bridge, for the screenshot check in
// bridge_window_check.sh. Draws a fixed tree every frame; after ten frames
// it writes its findings to the file named by its argument and keeps
// drawing until it is terminated.

#include <cstdio>
#include <string>

#include "gui/bridge/clay_bridge.h"
#include "raylib.h"

using namespace inkloom;
using namespace inkloom::gui;

namespace {

// The layout has a left column with a red block, a rounded card with an outside border, and a
// 40-high clipping box over a 100-high green child, so only its top 40 pixels show. The right
// column holds the texture image and a line of text, and a toast floats above everything. Each
// child is declared inside its parent's brace block.
void declare_tree(const Texture2D* texture) {
    using namespace inkloom::clay;
    Element root({.id = make_id("Root"), .layout = {.sizing = {grow(), grow()}}});
    {
        Element left({.id = make_id("Left"),
                      .layout = {.sizing = {fixed(200), grow()}, .direction = Layout_Direction::Top_To_Bottom}});
        { Element red({.id = make_id("Red"), .layout = {.sizing = {fixed(100), fixed(60)}}, .background_color = {200, 30, 30, 255}}); }
        {
            Element card({.id = make_id("Card"),
                          .layout = {.sizing = {fixed(200), fixed(80)}},
                          .background_color = {22, 22, 34, 255},
                          .corner_radius = Corner_Radius::all(20),
                          .border = {{240, 240, 0, 255}, Border_Width::outside(3)}});
        }
        {
            Element clip({.id = make_id("Clip"),
                          .layout = {.sizing = {fixed(100), fixed(40)}},
                          .clip = {.vertical = true}});
            Element tall({.id = make_id("Tall"), .layout = {.sizing = {fixed(100), fixed(100)}},
                          .background_color = {30, 200, 30, 255}});
        }
    }
    {
        Element right({.id = make_id("Right"),
                       .layout = {.sizing = {grow(), grow()}, .direction = Layout_Direction::Top_To_Bottom}});
        { Element img({.id = make_id("Img"), .layout = {.sizing = {fixed(120), fixed(120)}}, .image = {texture}}); }
        text("\xE2\x9C\x93 Save", {.color = {255, 255, 255, 255}, .font_id = CLAY_FONT_BODY, .font_size = 32});
    }
    // The toast is attached to the root at offset 300,250 with z-index 30, so it is drawn over the
    // columns rather than laid out among them.
    Element toast({.id = make_id("Toast"),
                   .layout = {.sizing = {fixed(50), fixed(30)}},
                   .background_color = {251, 191, 36, 255},
                   .floating = {.offset = {300, 250}, .z_index = 30, .attach_to = clay::Attach_To::Root}});
}

// Whether the body font holds a glyph of its own for each mark.
bool marks_loaded() {
    const Font& font = raylib_fonts.at(CLAY_FONT_BODY).font;
    for (int cp : {0x2022, 0x2026, 0x2717, 0x2713, 0x25CF, 0x25CB}) {
        // A code point with no glyph of its own can still yield an index, so the glyph's own value
        // must also match the code point before it counts as present.
        const int index = GetGlyphIndex(font, cp);
        if (index < 0 || index >= font.glyphCount || font.glyphs[index].value != cp) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Without exactly one output path the program exits with 2 before opening a window.
    if (argc != 2) return 2;
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(400, 300, "bridge check");
    SetTargetFPS(30);
    // The layout engine is given the window's 400x300 size, and the same size is passed again
    // every frame.
    clay_init(400, 300);
    Image image = GenImageColor(40, 20, Color{0, 121, 241, 255});
    const Texture2D texture = LoadTextureFromImage(image);
    // The CPU-side image is freed once it has been uploaded; the texture is kept for the rest of
    // the run.
    UnloadImage(image);
    for (int frame = 0; !WindowShouldClose(); ++frame) {
        const Vector2 mouse = GetMousePosition();
        clay_update_dimensions(400, 300);
        clay_update_input({.mouse_x = mouse.x, .mouse_y = mouse.y, .left_down = IsMouseButtonDown(MOUSE_BUTTON_LEFT), .dt = GetFrameTime()});
        clay::begin_layout();
        declare_tree(&texture);
        // The commands come from laying out the whole tree each frame and are drawn between
        // `BeginDrawing` and `EndDrawing`.
        const auto commands = clay::end_layout();
        BeginDrawing();
        ClearBackground(Color{10, 10, 15, 255});
        clay_raylib_render(commands);
        EndDrawing();
        // The findings are written once, at frame 10; the window keeps drawing afterwards.
        if (frame == 10) {
            // Written beside and renamed, so a reader never sees half of it.
            const std::string partial = std::string(argv[1]) + ".partial";
            // If the partial file cannot be opened, or fails to close, no file appears under the
            // requested name.
            if (FILE* f = std::fopen(partial.c_str(), "w")) {
                // The output is two lines: whether the marks have glyphs, and the sans font path.
                std::fprintf(f, "marks: %s\nsans: %s\n", marks_loaded() ? "loaded" : "missing", font_path_sans());
                if (std::fclose(f) == 0) std::rename(partial.c_str(), argv[1]);
            }
        }
    }
    clay_shutdown();
    CloseWindow();
    return 0;
}
