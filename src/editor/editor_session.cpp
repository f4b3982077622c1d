#include "editor/editor_session.h"

#include <algorithm>
#include <cstdio>

#include "editor/color_adjust.h"
#include "platform/assets_folder.h"
#include "shared/file_names.h"
#include "shared/file_reads.h"
#include "shared/hash.h"
#include "shared/path_walk.h"
#include "shared/paths.h"
#include "shared/replacing_writes.h"
#include "shared/resource_limits.h"
#include "shared/url_scheme.h"

namespace inkloom {

namespace {

constexpr int MAX_NAME_TRIES = 100;

std::string project_stem(std::string_view project_file) {
    if (project_file.empty()) return "unsaved";
    std::string_view name = project_file.substr(project_file.rfind('/') + 1);
    for (const std::string_view suffix : {std::string_view(".comic.json"), std::string_view(".json")}) {
        if (name.ends_with(suffix)) {
            name.remove_suffix(suffix.size());
            break;
        }
    }
    return sanitize_file_id(name);
}

// The n-th name tried for a file: the name itself, then "<stem>-<n>.png".
std::string numbered(const std::string& name, int n) {
    if (n == 1) return name;
    const std::string stem = name.substr(0, name.size() - 4);
    return stem + "-" + std::to_string(n) + ".png";
}

// Where the PNG goes in the folder a walk reached: the first name tried
// that holds nothing yet, or one that holds these very bytes already, with
// its target walked to from the folder's handle.
struct Edit_File {
    std::string name;      // empty when every name tried holds other bytes
    Write_Target target;
    std::string problem;   // a name's walk was refused (another user's link there)
};

Edit_File free_or_same_file(const Write_Target& folder, const std::string& name, const std::string& png) {
    for (int n = 1; n <= MAX_NAME_TRIES; ++n) {
        Edit_File file{numbered(name, n), walk_to_file_in(folder, numbered(name, n)), ""};
        if (!file.target.refusal.empty()) {
            file.problem = file.target.refusal;
            return file;
        }
        if (!file.target.exists) return file;
        // The very file the walk reached, read no further than the PNG's size.
        std::string held;
        const Bounded_Read read = read_file_in(file.target.folder.get(), file.target.name, png.size(), held);
        if (read.problem.empty() && read.too_large == 0 && held == png) return file;
    }
    return {};
}

// Every image the editor may write, within the pixels it opens, is one the
// programs read again: the size limit of a panel image holds the largest
// PNG of any shape of that many pixels.
static_assert(encoded_png_max_bytes_within(PANEL_IMAGE_MAX_PIXELS) <= Resource_Limits{}.max_image_bytes,
              "a panel image the editor writes could pass the size limit it is read with");

// Why the encoded edit would not be read back as the panel's image (the
// limits given lower in a test, or an encoder's fault), empty when it would.
std::string unreadable_edit(const std::string& png) {
    const std::string why = panel_image_bytes_problem(png, resource_limits().max_image_bytes);
    if (why.empty()) return "";
    return "its PNG of " + std::to_string(png.size()) + " bytes could not be read back as the panel's image: " + why;
}

// The commit's failure with its reason, as a project save reports one.
std::string failed_to_save(const std::string& reason) { return "Failed to save edited image: " + reason; }

}  // namespace

std::string edited_image_folder(std::string_view project_file) {
    const std::string dir = path_directory(project_file);
    if (project_file.empty() || dir.empty() || clean_path(dir) == ".") return std::string(IMAGE_DOWNLOAD_FOLDER);
    const Result<std::string> joined = join_paths(dir, "assets");
    return joined.is_ok() ? joined.value : std::string(IMAGE_DOWNLOAD_FOLDER);
}

std::string edited_image_name(std::string_view project_file, std::string_view panel_id, const Rgba_Image& image) {
    const std::string_view pixels(reinterpret_cast<const char*>(image.pixels.data()),
                                  image.pixels.size() * sizeof(Color));
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(fnv1a32(pixels)));
    return project_stem(project_file) + "-" + sanitize_file_id(panel_id) + "-" + hash + ".png";
}

bool editor_has_edits(const Panel_Editor_State& ed) {
    // An edit being written is not committed until it is in place.
    if (ed.saving) return true;
    const Color_Adjustments& a = ed.adjustments;
    if (!ed.committed_strokes.empty() || a.brightness != 0 || a.contrast != 0 || a.saturation != 0 ||
        a.tint_amount > 0) {
        return true;
    }
    return std::any_of(ed.drawing_layer.pixels.begin(), ed.drawing_layer.pixels.end(),
                       [](Color c) { return c.a != 0; });
}

bool editor_open_image(Panel_Editor_State& ed, const std::string& panel_id, const Panel_Image_File& image,
                       std::string* why) {
    editor_close(ed);
    Result<Rgba_Image> loaded = decode_rgba_image(image);
    if (!loaded.is_ok()) {
        if (why != nullptr) *why = loaded.error.message;
        return false;
    }
    editor_open_without_image(ed, panel_id);
    editor_take_image(ed, editor_prepare_image(std::move(loaded.value)));
    return true;
}

void editor_open_without_image(Panel_Editor_State& ed, const std::string& panel_id) {
    editor_close(ed);
    // Keep the test seam a caller may have put in.
    const Write_Step write_step = ed.save_write_step;
    ed = Panel_Editor_State{};
    ed.save_write_step = write_step;
    ed.active = true;
    ed.panel_id = panel_id;
    ed.awaiting_release = true;
}

Editor_Image_Load editor_prepare_image(Rgba_Image image) {
    Editor_Image_Load loaded;
    loaded.drawing_layer = make_rgba_image(image.width, image.height, Color{0, 0, 0, 0});
    loaded.canvas = image;
    loaded.canvas_opaque = every_pixel_opaque(loaded.canvas);
    loaded.image = std::move(image);
    return loaded;
}

void editor_take_image(Panel_Editor_State& ed, Editor_Image_Load loaded) {
    ed.loading_ticket = 0;
    ed.loading.reset();
    ed.base_image = std::move(loaded.image);
    ed.base_image_valid = true;
    ed.drawing_layer = std::move(loaded.drawing_layer);
    // The canvas is built already: the first frame only uploads it.
    ed.canvas_image = std::move(loaded.canvas);
    ed.canvas_opaque = loaded.canvas_opaque;
    ed.adjustments_dirty = false;
    ed.needs_redraw = false;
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
    ed.loading_ticket = 0;
    ed.loading.reset();
    // A commit still written is the worker's alone now: its result is dropped.
    ed.saving.reset();
    ed.active = false;
}

Rgba_Image compose_edit(Rgba_Image base, const Color_Adjustments& adjustments, const Rgba_Image& drawing_layer) {
    apply_color_adjustments(base, adjustments);
    draw_layer_over(base, drawing_layer);
    return base;
}

Rgba_Image editor_composed_image(const Panel_Editor_State& ed) {
    return compose_edit(ed.base_image, ed.adjustments, ed.drawing_layer);
}

void editor_display_image_into(const Panel_Editor_State& ed, Rgba_Image& out) {
    out.width = ed.base_image.width;
    out.height = ed.base_image.height;
    out.pixels.assign(ed.base_image.pixels.begin(), ed.base_image.pixels.end());
    if (ed.adjustments.tint_amount > 0) apply_tint(out, ed.adjustments.tint_color, ed.adjustments.tint_amount);
}

Rgba_Image editor_display_image(const Panel_Editor_State& ed) {
    Rgba_Image out;
    editor_display_image_into(ed, out);
    return out;
}

std::string editor_saving_text(const Panel_Editor_State& ed) { return "Saving edited image of panel " + ed.panel_id; }

Editor_Commit_Start editor_begin_commit(Panel_Editor_State& ed, std::string_view project_file) {
    if (!ed.active) return {"No editor active"};
    if (ed.saving) return {editor_saving_text(ed) + ": wait for it to finish"};
    if (!ed.base_image_valid) return {"No base image"};
    if (!editor_has_edits(ed)) {
        editor_close(ed);
        return {"No changes to commit: the panel image is unchanged"};
    }
    // The pixels of the image and of the drawing layer are lent to the
    // commit, not copied (a copy of a 4096 x 4096 image takes the frame a
    // second on a busy machine): the editor keeps their size, shows the
    // canvas as it was uploaded and takes no stroke until they are back.
    // The worker composes a copy of its own, so a failed save gives them
    // back as they were and a second try applies the adjustments once.
    auto save = std::make_shared<Editor_Save>();
    save->panel_id = ed.panel_id;
    save->project_file = std::string(project_file);
    save->base = std::move(ed.base_image);
    ed.base_image = Rgba_Image{.width = save->base.width, .height = save->base.height, .pixels = {}};
    save->drawing_layer = std::move(ed.drawing_layer);
    ed.drawing_layer = Rgba_Image{};
    save->adjustments = ed.adjustments;
    save->write_step = ed.save_write_step;
    ed.saving = save;
    return {editor_saving_text(ed), save};
}

bool editor_drop_save(Editor_Save& save) {
    Editor_Save_Phase seen = Editor_Save_Phase::Encoding;
    return save.phase.compare_exchange_strong(seen, Editor_Save_Phase::Dropped) ||
           seen == Editor_Save_Phase::Dropped;
}

void editor_write_edit(Editor_Save& save, const std::function<bool()>& stopped) {
    const Rgba_Image composed = compose_edit(save.base, save.adjustments, save.drawing_layer);
    const std::string png = encode_png(composed);
    if (png.empty()) {
        save.problem = "the image could not be encoded as PNG";
        return;
    }
    // What is written must be what the window, the editor and the export
    // read: otherwise nothing is written and the editor keeps the edit.
    save.problem = unreadable_edit(png);
    if (!save.problem.empty()) return;
    // Everything so far was in memory. The editor closed meanwhile (or the
    // window ends): nobody wants the file, and nothing is written. Else the
    // write begins, and from here on it is waited for.
    Editor_Save_Phase encoding = Editor_Save_Phase::Encoding;
    if ((stopped && stopped()) ||
        !save.phase.compare_exchange_strong(encoding, Editor_Save_Phase::Writing)) {
        save.problem = "the edit was dropped";
        return;
    }
    // One walk to the folder (made where missing), and every name tried,
    // read and written on from its handle; a folder that someone else can
    // change is not written (walk_to_assets_folder): they could replace the
    // edit once it is there.
    const std::string folder_path = edited_image_folder(save.project_file);
    const Write_Target folder = walk_to_assets_folder(folder_path);
    if (!folder.refusal.empty()) {
        save.problem = reason_naming(folder_path, folder.refusal);
        return;
    }
    const Edit_File file = free_or_same_file(folder, edited_image_name(save.project_file, save.panel_id, composed), png);
    if (!file.problem.empty()) {
        save.problem = file.problem;
        return;
    }
    if (file.name.empty()) {
        save.problem = "every name for it in " + folder_path + " holds another image";
        return;
    }
    const std::string path = folder_path + "/" + file.name;
    if (!file.target.exists) {
        const std::string not_written = write_into(file.target, png, save.write_step);
        if (!not_written.empty()) {
            // The failure names the file it was about, as a save's does.
            save.problem = reason_naming(path, not_written);
            return;
        }
    }
    save.path = path;
}

Editor_Commit_Outcome editor_finish_commit(Panel_Editor_State& ed, Comic_State& state) {
    if (!ed.saving) return {};
    const std::shared_ptr<Editor_Save> save = std::move(ed.saving);
    ed.saving.reset();
    if (save->path.empty()) {
        // The editor stays open with its strokes, its image and paint back.
        ed.base_image = std::move(save->base);
        ed.drawing_layer = std::move(save->drawing_layer);
        return {failed_to_save(save->problem.empty() ? "the image was not written" : save->problem)};
    }
    // Only now, with the file in place, does the panel point at it.
    state.panel_images[ed.panel_id].url = file_url(save->path);
    editor_close(ed);
    return {"Panel edit saved", true};
}

Editor_Commit_Outcome editor_commit_panel(Panel_Editor_State& ed, Comic_State& state, std::string_view project_file) {
    const Editor_Commit_Start start = editor_begin_commit(ed, project_file);
    if (!start.save) return {start.status};
    editor_write_edit(*start.save, nullptr);
    return editor_finish_commit(ed, state);
}

}  // namespace inkloom
