/*
 * Maps ten field indices to Clay element ids and to the strings they edit. It applies each frame's
 * typed characters and editing keys to the selected field at a byte cursor kept on UTF-8 character
 * starts. It also draws the selected field's box, text and blinking cursor with raylib. The cursor
 * and the field it belongs to live in GUI_App_State (cursor_field, field_cursor), which
 * edit_selected_field and render_raygui_fields share. Both act only when the selected field's
 * element is found in Clay's current layout.
 */
#include "gui/text_fields.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "gui/bridge/clay_bridge.h"
#include "layout_engine/layout_engine.h"
#include "raylib.h"
#include "shared/utf8.h"

namespace inkloom {

namespace {

// The position in this list is the field index. It must match the cases of field_ptr_for_index and
// the FIELD_ constants used by the screens.
constexpr std::array<std::string_view, 10> FIELD_IDS{
    "field_idea",     "field_genre",    "field_audience",    "field_export",    "field_pages",
    "field_project",  "field_autosave", "field_bubble_text", "field_char_desc", "field_panel_prompt",
};

// UTF-8 continuation bytes have the form 10xxxxxx.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Steps back one byte and then over any continuation bytes. Example: in "aé" (é is two bytes), at
// 3 → 2 is a continuation byte → returns 1.
std::size_t previous_char_start(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && is_continuation(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

// Steps forward one byte and then over continuation bytes. At or past the end it returns the
// text's size.
std::size_t next_char_start(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && is_continuation(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// UTF-8 of a typed code point; empty for control characters and invalid values.
std::string utf8_of(std::int32_t cp) {
    std::string out;
    // Rejects codes below 0x20, DEL, values above the Unicode range and surrogate halves, so none
    // of them is inserted.
    if (cp < 0x20 || cp == 0x7F || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return out;
    append_utf8(out, static_cast<std::uint32_t>(cp));
    return out;
}

// A press, or the system's repeat while the key is held.
bool struck(const Frame_Input& in, int key) { return in.pressed(key) || in.repeated(key); }

// The cursor of the selected field: at the end of its text when the field
// was just selected, and never past the text or inside a character.
std::size_t& field_cursor(GUI_App_State& app, const std::string& text) {
    // The cursor is placed at the end when another field was selected, or when the text has become
    // shorter than the cursor through another path.
    if (app.cursor_field != app.selected_field || app.field_cursor > text.size()) {
        app.cursor_field = app.selected_field;
        app.field_cursor = text.size();
    }
    // Moves back to the start of the character if the cursor lands on a continuation byte.
    while (app.field_cursor > 0 && app.field_cursor < text.size() &&
           is_continuation(static_cast<unsigned char>(text[app.field_cursor]))) {
        --app.field_cursor;
    }
    return app.field_cursor;
}

// An index with no id yields a default Element_Data without a Clay lookup.
clay::Element_Data selected_field_box(const GUI_App_State& app) {
    const std::string_view id = field_id_for_index(app.selected_field);
    if (id.empty()) return {};
    return clay::get_element_data(clay::make_id(id));
}

}  // namespace

// A negative index, or one of 10 or more, gives an empty view.
std::string_view field_id_for_index(std::int64_t idx) {
    if (idx < 0 || idx >= static_cast<std::int64_t>(FIELD_IDS.size())) return {};
    return FIELD_IDS[static_cast<std::size_t>(idx)];
}

// Indices outside 0–9 give nullptr, which callers check before use.
std::string* field_ptr_for_index(GUI_App_State& app, std::int64_t idx) {
    Comic_State& state = app.controller.state;
    switch (idx) {
        case 0: return &state.story_idea;
        case 1: return &state.story_genre;
        case 2: return &state.target_audience;
        case 3: return &app.export_path;
        case 4: return &app.local_script_pages;
        case 5: return &app.project_path;
        case 6: return &app.autosave_interval_text;
        case 7: return &app.bubble_edit_text;
        case 8: return &app.char_edit_text;
        case 9: return &app.panel_edit_text;
        default: return nullptr;
    }
}

// The field owns the keyboard only while it is selected, neither overlay is showing, and its box
// is in the layout.
bool field_has_keyboard(const GUI_App_State& app, std::int64_t field) {
    return app.selected_field == field && !app.show_help_overlay && !app.show_confirm_overlay &&
           selected_field_box(app).found;
}

// Returns true whenever a selected field with a box and a string takes the input, even if nothing
// changed. Returns false otherwise.
bool edit_selected_field(GUI_App_State& app, const Frame_Input& in) {
    if (!selected_field_box(app).found) return false;
    std::string* text = field_ptr_for_index(app, app.selected_field);
    if (!text) return false;
    std::size_t& cursor = field_cursor(app, *text);
    // Control and Alt belong to the shortcuts: neither their letters nor the
    // editing keys act on the text while one of them is held.
    if (in.ctrl_held() || in.held(KEY_LEFT_ALT) || in.held(KEY_RIGHT_ALT)) return true;

    bool changed = false;
    // Bounded by both typed_count and the array's size. Each character is inserted at the cursor,
    // and the cursor moves past its bytes.
    for (std::size_t i = 0; i < in.typed_count && i < in.typed.size(); ++i) {
        const std::string bytes = utf8_of(in.typed[i]);
        if (bytes.empty()) continue;
        text->insert(cursor, bytes);
        cursor += bytes.size();
        changed = true;
    }
    // Typing is applied before Backspace, Delete and movement. A Backspace in the same frame as
    // typing therefore removes the last character typed.
    if (struck(in, KEY_BACKSPACE) && cursor > 0) {
        const std::size_t start = previous_char_start(*text, cursor);
        text->erase(start, cursor - start);
        cursor = start;
        changed = true;
    }
    // Delete removes the whole character after the cursor, all of its bytes.
    if (struck(in, KEY_DELETE) && cursor < text->size()) {
        text->erase(cursor, next_char_start(*text, cursor) - cursor);
        changed = true;
    }
    if (struck(in, KEY_LEFT)) cursor = previous_char_start(*text, cursor);
    if (struck(in, KEY_RIGHT)) cursor = next_char_start(*text, cursor);
    // Home and End act only on a press, not on key repeat.
    if (in.pressed(KEY_HOME)) cursor = 0;
    if (in.pressed(KEY_END)) cursor = text->size();
    // Only text changes mark the project dirty; cursor moves do not.
    if (changed) app.is_dirty = true;
    return true;
}

void render_raygui_fields(GUI_App_State& app, const Frame_Input&) {
    const clay::Element_Data box = selected_field_box(app);
    if (!box.found) return;
    const std::string* text = field_ptr_for_index(app, app.selected_field);
    if (!text) return;
    const Rectangle r{box.bounding_box.x, box.bounding_box.y, box.bounding_box.width, box.bounding_box.height};
    const Font font = gui::raylib_fonts.empty() ? GetFontDefault() : gui::raylib_fonts.front().font;
    const float size = 16.0f;
    const float pad = 8.0f;
    DrawRectangleRec(r, Color{20, 20, 30, 255});
    DrawRectangleLinesEx(r, 1.0f, Color{99, 102, 241, 255});

    // The text scrolls left when the cursor would leave the box.
    const std::size_t cursor = std::min(app.field_cursor, text->size());
    // Measures the text before the cursor. Example: with room 184 and cursor_x 250 the shift is
    // 66, so the text is drawn 66 pixels to the left.
    const float cursor_x = MeasureTextEx(font, text->substr(0, cursor).c_str(), size, 0.0f).x;
    const float room = r.width - 2 * pad;
    const float shift = cursor_x > room ? cursor_x - room : 0.0f;
    const float y = r.y + (r.height - size) / 2;
    // The scissor is inset one pixel so the text never paints over the border drawn above.
    BeginScissorMode(static_cast<int>(r.x + 1), static_cast<int>(r.y + 1), static_cast<int>(r.width - 2),
                     static_cast<int>(r.height - 2));
    DrawTextEx(font, text->c_str(), Vector2{r.x + pad - shift, y}, size, 0.0f, Color{245, 245, 250, 255});
    // The cursor blinks: GetTime() × 2 makes its whole part change every half second, and the
    // cursor shows on even values.
    if (static_cast<int>(GetTime() * 2.0) % 2 == 0) {
        const float x = r.x + pad - shift + cursor_x;
        DrawRectangleRec(Rectangle{x, y, 2.0f, size}, Color{245, 245, 250, 255});
    }
    EndScissorMode();
}

}  // namespace inkloom
