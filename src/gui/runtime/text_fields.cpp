#include "gui/runtime/text_fields.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

#include "gui/actions/session_helpers.h"
#include "gui/bridge/clay_bridge.h"
#include "gui/bridge/font_ids.h"
#include "platform/platform.h"
#include "raylib.h"
#include "shared/utf8.h"

namespace inkloom {

namespace {

struct Field_Spec {
    std::string_view id;
    std::string_view name;
    bool path;  // refuses control characters and texts over PATH_FIELD_MAX_BYTES
    bool project;  // a text the project file keeps, or one on its way into it
};

constexpr std::array<Field_Spec, 10> FIELDS{{
    {"field_idea", "story idea", false, true},
    {"field_genre", "genre", false, true},
    {"field_audience", "audience", false, true},
    {"field_export", "export path", true, false},
    {"field_pages", "page count", false, false},
    {"field_project", "project path", true, false},
    {"field_autosave", "autosave interval", false, false},
    {"field_bubble_text", "bubble text", false, true},
    {"field_char_desc", "character description", false, true},
    {"field_panel_prompt", "panel prompt", false, true},
}};

// The box's look: its padding and text size, in window pixels.
constexpr float BOX_PAD = 8.0f;
constexpr float BOX_TEXT_SIZE = 16.0f;
// However narrow its characters, a box never measures more than this many.
constexpr std::size_t MAX_VISIBLE_CHARS = 1024;

const Field_Spec* spec(std::int64_t idx) {
    if (idx < 0 || idx >= static_cast<std::int64_t>(FIELDS.size())) return nullptr;
    return &FIELDS[static_cast<std::size_t>(idx)];
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t previous_char_start(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && is_continuation(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

std::size_t next_char_start(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && is_continuation(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

bool is_control(std::uint32_t cp) { return cp < 0x20 || cp == 0x7F; }

// UTF-8 of a typed code point; empty for control characters and invalid values.
std::string utf8_of(std::int32_t cp) {
    std::string out;
    if (cp < 0 || is_control(static_cast<std::uint32_t>(cp)) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return out;
    }
    append_utf8(out, static_cast<std::uint32_t>(cp));
    return out;
}

// The cursor of the selected field: at the end of its text when the field
// was just selected or its text was changed by something else (an open, a
// new edit), and never past the text or inside a character.
std::size_t& field_cursor(GUI_App_State& app, const std::string& text) {
    if (app.cursor_field != app.selected_field || app.field_cursor > text.size() ||
        app.cursor_text_size != text.size()) {
        app.cursor_field = app.selected_field;
        app.field_cursor = text.size();
        app.cursor_text_size = text.size();
    }
    while (app.field_cursor > 0 && app.field_cursor < text.size() &&
           is_continuation(static_cast<unsigned char>(text[app.field_cursor]))) {
        --app.field_cursor;
    }
    return app.field_cursor;
}

clay::Element_Data selected_field_box(const GUI_App_State& app) {
    const std::string_view id = field_id_for_index(app.selected_field);
    if (id.empty()) return {};
    return clay::get_element_data(clay::make_id(id));
}

std::string limit_text(const Field_Spec& field) {
    char text[96];
    std::snprintf(text, sizeof text, "the %.*s holds at most %zu bytes", static_cast<int>(field.name.size()),
                  field.name.data(), PATH_FIELD_MAX_BYTES);
    return text;
}

// Clipboard text under the typing rules: valid UTF-8; line breaks ("\r\n"
// counts as one) and tabs become one space each; other control characters
// are left out. The counts say what changed.
struct Cleaned_Paste {
    std::string text;
    std::size_t characters = 0;
    std::size_t spaced = 0;   // line breaks and tabs made spaces
    std::size_t dropped = 0;  // other control characters left out
    bool had_controls = false;
    bool replaced = false;  // bytes that were no UTF-8 became U+FFFD
};

Cleaned_Paste clean_paste(std::string_view raw) {
    Cleaned_Paste out;
    out.replaced = !is_valid_utf8(raw);
    const std::string valid = out.replaced ? valid_utf8(raw) : std::string(raw);
    out.text.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        const std::size_t start = i;
        const std::uint32_t cp = decode_utf8(valid, i).value_or(REPLACEMENT_CHARACTER);
        if (!is_control(cp)) {
            out.text.append(valid, start, i - start);
            ++out.characters;
            continue;
        }
        out.had_controls = true;
        if (cp == '\r' && i < valid.size() && valid[i] == '\n') ++i;
        if (cp == '\n' || cp == '\r' || cp == '\t') {
            out.text += ' ';
            ++out.characters;
            ++out.spaced;
        } else {
            ++out.dropped;
        }
    }
    return out;
}

// "1 character", "2 characters".
std::string count_of(std::size_t n, std::string_view thing) {
    return std::to_string(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

std::string paste_report(const Field_Spec& field, const Cleaned_Paste& paste) {
    std::string text = "Pasted " + count_of(paste.characters, "character") + " into the " + std::string(field.name);
    std::string notes;
    const auto note = [&](const std::string& n) { notes += (notes.empty() ? "" : ", ") + n; };
    if (paste.spaced > 0) note("line breaks and tabs became spaces");
    if (paste.dropped > 0) note(count_of(paste.dropped, "control character") + " left out");
    if (paste.replaced) note("bytes that were no text became \xEF\xBF\xBD");
    if (!notes.empty()) text += " (" + notes + ")";
    return text;
}

}  // namespace

std::string_view field_id_for_index(std::int64_t idx) {
    const Field_Spec* field = spec(idx);
    return field == nullptr ? std::string_view{} : field->id;
}

std::string_view field_name_for_index(std::int64_t idx) {
    const Field_Spec* field = spec(idx);
    return field == nullptr ? std::string_view{} : field->name;
}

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

bool field_edits_project(std::int64_t idx) {
    const Field_Spec* field = spec(idx);
    return field != nullptr && field->project;
}

bool selected_field_shown(const GUI_App_State& app) { return selected_field_box(app).found; }

bool field_has_keyboard(const GUI_App_State& app, std::int64_t field) {
    const bool dialog_takes_keys = app.show_confirm_overlay && !app.confirm_leaves_keys_to_field;
    return app.selected_field == field && !app.show_help_overlay && !dialog_takes_keys && selected_field_shown(app);
}

bool edit_selected_field(GUI_App_State& app, const Frame_Input& in) {
    if (!selected_field_box(app).found) return false;
    std::string* text = field_ptr_for_index(app, app.selected_field);
    const Field_Spec* field = spec(app.selected_field);
    if (!text || !field) return false;
    std::size_t& cursor = field_cursor(app, *text);

    bool changed = false;
    bool refused = false;
    // The events act in their order: a character is inserted at the cursor,
    // an editing key (pressed or repeated) edits where the cursor then is.
    // A key pressed with Control or Left Alt down is a shortcut
    // (Ctrl+Backspace empties the field) and edits nothing here; the
    // snapshot's characters are all typing (a shortcut's text is not among them).
    for (std::size_t i = 0; i < in.event_count; ++i) {
        const Input_Event& e = in.events[i];
        if (e.is_text()) {
            const std::string bytes = utf8_of(e.text);
            if (bytes.empty()) continue;
            if (field->path && text->size() + bytes.size() > PATH_FIELD_MAX_BYTES) {
                refused = true;
                continue;
            }
            text->insert(cursor, bytes);
            cursor += bytes.size();
            changed = true;
            continue;
        }
        if (e.ctrl || e.alt) continue;
        if (e.key == KEY_BACKSPACE && cursor > 0) {
            const std::size_t start = previous_char_start(*text, cursor);
            text->erase(start, cursor - start);
            cursor = start;
            changed = true;
        } else if (e.key == KEY_DELETE && cursor < text->size()) {
            text->erase(cursor, next_char_start(*text, cursor) - cursor);
            changed = true;
        } else if (e.key == KEY_LEFT) {
            cursor = previous_char_start(*text, cursor);
        } else if (e.key == KEY_RIGHT) {
            cursor = next_char_start(*text, cursor);
        } else if (e.key == KEY_HOME) {
            cursor = 0;
        } else if (e.key == KEY_END) {
            cursor = text->size();
        }
    }
    app.cursor_text_size = text->size();
    if (changed && field->project) app.is_dirty = true;
    if (refused) push_status(app.status_msg, app.action_log, "Typing refused: " + limit_text(*field));
    return true;
}

std::string paste_text_at(std::int64_t idx, std::string& text, std::size_t& at, std::string_view clipboard,
                          bool& pasted) {
    pasted = false;
    const Field_Spec* field = spec(idx);
    if (!field) return "Select a text field to paste into";
    if (clipboard.empty()) return "The clipboard holds no text to paste";
    Cleaned_Paste paste = clean_paste(clipboard);
    if (field->path && paste.had_controls) {
        return "Paste refused: a path cannot hold line breaks or other control characters";
    }
    if (paste.text.empty()) return "The clipboard holds no text to paste";
    if (field->path && text.size() + paste.text.size() > PATH_FIELD_MAX_BYTES) {
        return "Paste refused: " + limit_text(*field);
    }
    at = std::min(at, text.size());
    text.insert(at, paste.text);
    at += paste.text.size();
    pasted = true;
    return paste_report(*field, paste);
}

std::string clear_selected_field_with_message(GUI_App_State& app) {
    // The fields past the window's own seven exist only in an open editor
    // (a bubble, a character, a panel): they are emptied only where shown.
    constexpr std::int64_t WINDOW_FIELDS = 7;
    std::string* text = app.selected_field < WINDOW_FIELDS || selected_field_shown(app)
                            ? field_ptr_for_index(app, app.selected_field)
                            : nullptr;
    if (text == nullptr || text->empty()) return "Selected field already empty";
    text->clear();
    if (field_edits_project(app.selected_field)) app.is_dirty = true;
    return "Cleared selected field";
}

std::string paste_into_selected_field_with_message(GUI_App_State& app) {
    std::string* text = field_ptr_for_index(app, app.selected_field);
    if (!text || !spec(app.selected_field) || !selected_field_shown(app)) return "Select a text field to paste into";
    const std::optional<std::string> clipboard = desktop_platform().get_clipboard_text();
    // The window gets no text both when the clipboard holds none and when
    // another program holds one too large to be handed over in one piece:
    // SDL takes no incremental X transfer, which programs use past about
    // 1 MB (xclip: from 1,048,576 bytes). Nothing tells the two apart.
    if (!clipboard) return NO_TEXT_FROM_CLIPBOARD;
    bool pasted = false;
    std::string report = paste_text_at(app.selected_field, *text, field_cursor(app, *text), *clipboard, pasted);
    app.cursor_text_size = text->size();
    if (pasted && field_edits_project(app.selected_field)) app.is_dirty = true;
    return report;
}

Visible_Text visible_text(std::string_view text, std::size_t cursor, float room, const Char_Advance& advance) {
    cursor = std::min(cursor, text.size());
    const auto width_at = [&](std::size_t from, std::size_t to) { return advance(text.substr(from, to - from)); };
    Visible_Text v;
    // From the start: does the cursor fit in the box?
    float x = 0.0f;
    std::size_t at = 0;
    for (std::size_t n = 0; at < cursor && x <= room && n < MAX_VISIBLE_CHARS; ++n) {
        const std::size_t next = next_char_start(text, at);
        x += width_at(at, next);
        at = next;
    }
    if (at >= cursor && x <= room) {
        v.begin = 0;
        v.cursor_x = x;
    } else {
        // Else back from the cursor as far as the box holds.
        v.begin = cursor;
        for (std::size_t n = 0; v.begin > 0 && n < MAX_VISIBLE_CHARS; ++n) {
            const std::size_t previous = previous_char_start(text, v.begin);
            const float w = width_at(previous, v.begin);
            if (v.cursor_x + w > room) break;
            v.cursor_x += w;
            v.begin = previous;
        }
    }
    // Then on from the cursor until the box is full.
    v.end = cursor;
    x = v.cursor_x;
    for (std::size_t n = 0; v.end < text.size() && x < room && n < MAX_VISIBLE_CHARS; ++n) {
        const std::size_t next = next_char_start(text, v.end);
        x += width_at(v.end, next);
        v.end = next;
    }
    return v;
}

std::optional<clay::Bounding_Box> visible_box_of(std::span<const clay::Render_Command> commands,
                                                 clay::Element_Id id) {
    std::optional<clay::Bounding_Box> scissor;
    for (const clay::Render_Command& c : commands) {
        if (c.type == clay::Render_Command_Type::Scissor_Start) {
            scissor = c.bounding_box;
            continue;
        }
        if (c.type == clay::Render_Command_Type::Scissor_End) {
            scissor.reset();
            continue;
        }
        if (c.id != id.value) continue;
        clay::Bounding_Box box = c.bounding_box;
        if (!scissor) return box;
        const float x = std::max(box.x, scissor->x);
        const float y = std::max(box.y, scissor->y);
        const float right = std::min(box.x + box.width, scissor->x + scissor->width);
        const float bottom = std::min(box.y + box.height, scissor->y + scissor->height);
        if (right <= x || bottom <= y) return std::nullopt;
        return clay::Bounding_Box{x, y, right - x, bottom - y};
    }
    return std::nullopt;
}

void render_raygui_fields(GUI_App_State& app, std::span<const clay::Render_Command> commands) {
    const std::string_view id = field_id_for_index(app.selected_field);
    if (id.empty()) return;
    const clay::Element_Data box = selected_field_box(app);
    const std::string* text = field_ptr_for_index(app, app.selected_field);
    if (!box.found || !text) return;
    const std::optional<clay::Bounding_Box> shown = visible_box_of(commands, clay::make_id(id));
    if (!shown) return;
    const Rectangle r{box.bounding_box.x, box.bounding_box.y, box.bounding_box.width, box.bounding_box.height};
    const Font font = gui::raylib_fonts.empty() ? GetFontDefault() : gui::raylib_fonts.front().font;
    const clay::Text_Config measure_config{.font_id = gui::CLAY_FONT_BODY,
                                           .font_size = static_cast<std::uint16_t>(BOX_TEXT_SIZE)};

    // Everything the box draws stays where the element itself is seen.
    BeginScissorMode(static_cast<int>(shown->x), static_cast<int>(shown->y), static_cast<int>(shown->width),
                     static_cast<int>(shown->height));
    DrawRectangleRec(r, Color{20, 20, 30, 255});
    DrawRectangleLinesEx(r, 1.0f, Color{99, 102, 241, 255});
    const Visible_Text v = visible_text(*text, app.field_cursor, r.width - 2 * BOX_PAD, [&](std::string_view c) {
        return gui::clay_measure_text(c, measure_config, nullptr).width;
    });
    const float y = r.y + (r.height - BOX_TEXT_SIZE) / 2;
    // The text inside the border only.
    const float left = std::max(shown->x, r.x + 1);
    const float top = std::max(shown->y, r.y + 1);
    const float right = std::min(shown->x + shown->width, r.x + r.width - 1);
    const float bottom = std::min(shown->y + shown->height, r.y + r.height - 1);
    if (right > left && bottom > top) {
        BeginScissorMode(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                         static_cast<int>(bottom - top));
        const std::string part(*text, v.begin, v.end - v.begin);
        DrawTextEx(font, part.c_str(), Vector2{r.x + BOX_PAD, y}, BOX_TEXT_SIZE, 0.0f, Color{245, 245, 250, 255});
        if (static_cast<int>(GetTime() * 2.0) % 2 == 0) {
            DrawRectangleRec(Rectangle{r.x + BOX_PAD + v.cursor_x, y, 2.0f, BOX_TEXT_SIZE}, Color{245, 245, 250, 255});
        }
    }
    EndScissorMode();
}

}  // namespace inkloom
