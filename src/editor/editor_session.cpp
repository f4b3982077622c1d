#include "editor/editor_session.h"

#include <filesystem>
#include <system_error>

#include "editor/color_adjust.h"
#include "gui/image_paths.h"
#include "shared/file_names.h"
#include "shared/files.h"

namespace inkloom {

std::string edited_image_path(const std::string& panel_id) {
    return std::string(IMAGE_DOWNLOAD_FOLDER) + "/edited_" + sanitize_file_id(panel_id) + ".png";
}

bool editor_open_image(Panel_Editor_State& ed, const std::string& panel_id, const std::string& image_path) {
    editor_close(ed);
    if (image_path.empty()) return false;
    Result<Rgba_Image> loaded = load_rgba_image(image_path);
    if (!loaded.is_ok()) return false;

    // Keep the test seam a caller may have put in.
    const Write_Step write_step = ed.save_write_step;
    ed = Panel_Editor_State{};
    ed.save_write_step = write_step;
    ed.active = true;
    ed.panel_id = panel_id;
    ed.base_image = std::move(loaded.value);
    ed.base_image_valid = true;
    ed.drawing_layer = make_rgba_image(ed.base_image.width, ed.base_image.height, Color{0, 0, 0, 0});
    ed.adjustments_dirty = true;  // the display layer is built on the first frame
    ed.needs_redraw = true;
    ed.awaiting_release = true;
    return true;
}

void editor_close(Panel_Editor_State& ed) {
    if (!ed.active) return;
    if (ed.textures_valid) {
        UnloadTexture(ed.canvas_texture);
        ed.canvas_texture = Texture2D{};
        ed.textures_valid = false;
    }
    ed.canvas_image = Rgba_Image{};
    ed.committed_strokes.clear();
    ed.committed_strokes.shrink_to_fit();
    ed.undo_stack.clear();
    ed.undo_stack.shrink_to_fit();
    ed.current_stroke = Brush_Stroke{};
    ed.is_drawing = false;
    ed.is_panning = false;
    ed.base_image = Rgba_Image{};
    ed.base_image_valid = false;
    ed.drawing_layer = Rgba_Image{};
    ed.panel_id.clear();
    ed.pending_request = Editor_Request::None;
    ed.active = false;
}

Rgba_Image editor_composed_image(const Panel_Editor_State& ed) {
    Rgba_Image out = ed.base_image;
    apply_color_adjustments(out, ed.adjustments);
    draw_layer_over(out, ed.drawing_layer);
    return out;
}

Rgba_Image editor_display_image(const Panel_Editor_State& ed) {
    Rgba_Image out = ed.base_image;
    if (ed.adjustments.tint_amount > 0) apply_tint(out, ed.adjustments.tint_color, ed.adjustments.tint_amount);
    return out;
}

Editor_Commit_Outcome editor_commit_panel(Panel_Editor_State& ed, Comic_State& state) {
    if (!ed.active) return {"No editor active"};
    if (!ed.base_image_valid) return {"No base image"};

    // Everything is done on a copy, so a failed save leaves the editor's
    // image and adjustments as they were and a second try applies them once.
    const std::string png = encode_png(editor_composed_image(ed));
    if (png.empty()) return {"Failed to save edited image"};
    std::error_code ec;
    std::filesystem::create_directories(IMAGE_DOWNLOAD_FOLDER, ec);  // a failure shows in the write
    const std::string path = edited_image_path(ed.panel_id);
    if (!write_file_replacing(path, png, ed.save_write_step).empty()) return {"Failed to save edited image"};

    // Only now, with the file in place, does the panel point at it.
    state.panel_images[ed.panel_id].url = "file://" + path;
    editor_close(ed);
    return {"Panel edit saved", true};
}

}  // namespace inkloom
