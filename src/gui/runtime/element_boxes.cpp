/*
 * Builds a text record of the active screen, the status line, the input counts so far, each
 * laid-out element's box and the panel editor's state. It rewrites the file named by the
 * environment whenever that text changes. element_box_dump_from_environment fixes the path once.
 * Each frame, update_element_box_dump adds that frame's input to the dump's running totals, builds
 * the text with element_boxes_text and compares it with the text last written.
 */
#include "gui/runtime/element_boxes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "gui/images/image_decodes.h"
#include "layout_engine/layout_engine.h"
#include "shared/path_walk.h"
#include "shared/replacing_writes.h"
#include "ui/screens.h"

namespace inkloom {

namespace {

void append_box(std::string& out, std::string_view label, std::uint32_t index, float x, float y, float w, float h) {
    char numbers[96];
    // Coordinates and sizes are rounded to whole pixels with lround, which rounds halves away from
    // zero, so an x of 12.5 is written as 13.
    std::snprintf(numbers, sizeof numbers, " %u %ld %ld %ld %ld\n", index, std::lround(x), std::lround(y),
                  std::lround(w), std::lround(h));
    out.append(label);
    out.append(numbers);
}

void append_element(const clay::Element_Id& id, void* user) {
    const clay::Element_Data data = clay::get_element_data(id);
    // An id that the latest layout does not hold gets no line.
    if (!data.found) return;
    const clay::Bounding_Box& b = data.bounding_box;
    append_box(*static_cast<std::string*>(user), id.label, id.index, b.x, b.y, b.width, b.height);
}

}  // namespace

Element_Box_Dump element_box_dump_from_environment() {
    const char* path = std::getenv(ELEMENT_BOXES_VARIABLE);
    return Element_Box_Dump{path != nullptr ? std::string(path) : std::string(), {}};
}

void count_input(Input_Seen& seen, const Frame_Input& in) {
    seen.key_presses += in.key_presses(in.event_count);
    seen.key_releases += in.keys_released.count();
    // Each pressed flag adds 0 or 1; the cast on the first term makes the whole sum a 64-bit
    // unsigned value.
    seen.button_presses += static_cast<std::uint64_t>(in.left_pressed) + in.right_pressed + in.middle_pressed;
    seen.button_releases += static_cast<std::uint64_t>(in.left_released) + in.right_released + in.middle_released;
    seen.characters += in.characters(in.event_count);
    // The pointer is overwritten, not summed, so it holds the latest frame's position, rounded.
    seen.pointer_x = std::lround(in.mouse_x);
    seen.pointer_y = std::lround(in.mouse_y);
}

std::string element_boxes_text(const GUI_App_State& app, const Input_Seen& seen) {
    std::string out = "screen " + screen_name(app.controller.active_screen) + "\nstatus ";
    // Line feeds and carriage returns become blanks so the status keeps to its own single line of
    // the record.
    for (const char c : app.status_msg) out.push_back(c == '\n' || c == '\r' ? ' ' : c);
    char input[192];
    std::snprintf(input, sizeof input, "\ninput %llu %llu %llu %llu %llu %ld %ld\n",
                  static_cast<unsigned long long>(seen.key_presses), static_cast<unsigned long long>(seen.key_releases),
                  static_cast<unsigned long long>(seen.button_presses),
                  static_cast<unsigned long long>(seen.button_releases),
                  static_cast<unsigned long long>(seen.characters), seen.pointer_x, seen.pointer_y);
    out.append(input);
    // visit_element_ids hands each id to append_element with &out as the user pointer, which
    // append_element casts back to the string.
    clay::visit_element_ids(append_element, &out);
    if (app.editor.active && app.editor.base_image_valid) {
        const Rectangle& r = app.editor.canvas_rect;
        append_box(out, "EditorCanvas", 0, r.x, r.y, r.width, r.height);
    }
    if (app.editor.active && app.editor.show_adjust_panel) {
        const Rectangle& r = app.editor.adjust_panel_rect;
        append_box(out, "EditorAdjustPanel", 0, r.x, r.y, r.width, r.height);
    }
    if (app.editor.active) {
        // Saving is tested first, so an editor that is saving reports saving whatever
        // base_image_valid holds.
        out += app.editor.saving              ? "editor saving\n"
               : app.editor.base_image_valid ? "editor open\n"
                                             : "editor loading\n";
        // Its strokes, undo depth, zoom and brightness (percent).
        char edit[96];
        std::snprintf(edit, sizeof edit, "editor_edit %zu %zu %ld %ld\n", app.editor.committed_strokes.size(),
                      app.editor.undo_stack.size(), std::lround(app.editor.zoom * 100.0f),
                      std::lround(app.editor.adjustments.brightness * 100.0f));
        out += edit;
    }
    out += "decodes " + std::to_string(image_decodes_in_flight()) + "\n";
    return out;
}

void update_element_box_dump(Element_Box_Dump& dump, const GUI_App_State& app, const Frame_Input& in) {
    if (dump.path.empty()) return;
    count_input(dump.seen, in);
    std::string text = element_boxes_text(app, dump.seen);
    if (text == dump.last_text) return;
    // An empty result from write_into counts as success. last_text changes only then, so after a
    // failed write the next frame's text still differs and is written again.
    if (write_into(walk_to_file(dump.path), text).empty()) dump.last_text = std::move(text);
}

}  // namespace inkloom
