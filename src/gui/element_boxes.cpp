/*
 * Builds a plain-text record of the active screen, the status message and the box of each element
 * with an id in the latest layout, and writes it to the file the environment names. The path is
 * read once by element_box_dump_from_environment; update_element_box_dump is then called each
 * frame, builds the text with element_boxes_text, and writes only when the text differs from
 * last_text, which is updated only after a write succeeds.
 */
#include "gui/element_boxes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "layout_engine/layout_engine.h"
#include "shared/files.h"
#include "ui/screens.h"

namespace inkloom {

namespace {

// Coordinates are rounded with lround; example: x 10.5 is written as 11.
void append_box(std::string& out, std::string_view label, std::uint32_t index, float x, float y, float w, float h) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %u %ld %ld %ld %ld\n", index, std::lround(x), std::lround(y),
                  std::lround(w), std::lround(h));
    out.append(label);
    out.append(numbers);
}

// Callback for visit_element_ids: user is the output string, and ids the layout has no data for
// are skipped.
void append_element(const clay::Element_Id& id, void* user) {
    const clay::Element_Data data = clay::get_element_data(id);
    if (!data.found) return;
    const clay::Bounding_Box& b = data.bounding_box;
    append_box(*static_cast<std::string*>(user), id.label, id.index, b.x, b.y, b.width, b.height);
}

}  // namespace

Element_Box_Dump element_box_dump_from_environment() {
    const char* path = std::getenv(ELEMENT_BOXES_VARIABLE);
    return Element_Box_Dump{path != nullptr ? std::string(path) : std::string(), {}};
}

std::string element_boxes_text(const GUI_App_State& app) {
    std::string out = "screen " + screen_name(app.controller.active_screen) + "\nstatus ";
    // Line breaks in the status become blanks so it stays on its single line.
    for (const char c : app.status_msg) out.push_back(c == '\n' || c == '\r' ? ' ' : c);
    out.push_back('\n');
    clay::visit_element_ids(append_element, &out);
    if (app.editor.active) {
        const Rectangle& r = app.editor.canvas_rect;
        append_box(out, "EditorCanvas", 0, r.x, r.y, r.width, r.height);
    }
    return out;
}

void update_element_box_dump(Element_Box_Dump& dump, const GUI_App_State& app) {
    if (dump.path.empty()) return;
    std::string text = element_boxes_text(app);
    if (text == dump.last_text) return;
    // An empty result from the write means success.
    if (write_file_replacing(dump.path, text).empty()) dump.last_text = std::move(text);
}

}  // namespace inkloom
