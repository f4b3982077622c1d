/*
 * Pure string rules for the desktop's project and export path fields, built on a private suffix
 * test and a folder join. Export paths are made by trimming one known export suffix and adding the
 * format's. Project paths are trimmed of white space and get ".comic.json" unless the name already
 * ends in ".json". Either field can be rebuilt from the other's folder. The field-replacing and
 * message-returning functions only assign these results to the caller's string, and the latter
 * also return a status line naming the new value.
 */
#include "gui/actions/path_helpers.h"

#include "shared/paths.h"
#include "shared/words.h"

namespace inkloom {

namespace {

// Added to a typed name that does not already end in ".json"; comic_project_path also uses it to
// rebuild a bare ".json" name.
constexpr std::string_view PROJECT_SUFFIX = ".comic.json";
// Any name ending in ".json" is a project file name the user chose: kept as typed.
constexpr std::string_view JSON_SUFFIX = ".json";

// The size check comes first, so substr is never asked for more characters than text has; an empty
// suffix always matches.
bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The folder of path, "./" standing in when it has none, joined with name.
// A join fails only when memory runs out; "./" and the name stand in then.
std::string join_in_folder_of(std::string_view path, std::string_view name) {
    std::string folder = path_directory(path);
    if (folder.empty()) folder = "./";
    Result<std::string> joined = join_paths(folder, name);
    if (!joined.is_ok()) return "./" + std::string(name);
    return joined.value;
}

}  // namespace

std::string format_suffix(Export_Format f) {
    switch (f) {
        case Export_Format::CBZ: return ".cbz";
        case Export_Format::PNG: return ".zip";
        default: return ".pdf";
    }
}

std::string default_export_filename_for_format(Export_Format f) {
    switch (f) {
        case Export_Format::CBZ: return "comic.cbz";
        case Export_Format::PNG: return "comic_png.zip";
        default: return "comic.pdf";
    }
}

std::string default_export_path_for_format(Export_Format f) { return "./" + default_export_filename_for_format(f); }

std::string trim_known_export_suffix(std::string_view path) {
    // Only the first matching suffix is removed, so "a.pdf.zip" loses ".zip" and keeps ".pdf"; a
    // name with none of them comes back unchanged.
    for (std::string_view suffix : {".pdf", ".zip", ".cbz", ".png"}) {
        if (ends_with(path, suffix)) return std::string(path.substr(0, path.size() - suffix.size()));
    }
    return std::string(path);
}

std::string export_path_for_format(std::string_view path, Export_Format f) {
    // The path is not trimmed here: "out.png" with PNG gives "out.zip", and "out" with CBZ gives
    // "out.cbz".
    return trim_known_export_suffix(path) + format_suffix(f);
}

bool export_path_matches_format(std::string_view path, Export_Format f) {
    const std::string_view trimmed = trim_space(path);
    return !trimmed.empty() && ends_with(trimmed, format_suffix(f));
}

bool project_path_is_normalized(std::string_view path) {
    const std::string_view trimmed = trim_space(path);
    return !trimmed.empty() && ends_with(trimmed, JSON_SUFFIX);
}

std::string normalize_project_path(std::string_view path) {
    const std::string_view trimmed = trim_space(path);
    if (trimmed.empty()) return std::string(DEFAULT_PROJECT_PATH);
    if (ends_with(trimmed, JSON_SUFFIX)) return std::string(trimmed);
    // " story " trims to "story" and becomes "story.comic.json", while "notes.json" was already
    // returned as typed.
    return std::string(trimmed) + std::string(PROJECT_SUFFIX);
}

std::string project_save_path(std::string_view path) { return normalize_project_path(path); }

std::string comic_project_path(std::string_view path) {
    const std::string_view trimmed = trim_space(path);
    if (!trimmed.empty() && ends_with(trimmed, JSON_SUFFIX) && !ends_with(trimmed, PROJECT_SUFFIX)) {
        // "story.json" loses its 5-character ".json" and becomes "story.comic.json";
        // "story.comic.json" and "story" both fall through to normalize_project_path, which gives
        // "story.comic.json" for each.
        return std::string(trimmed.substr(0, trimmed.size() - JSON_SUFFIX.size())) + std::string(PROJECT_SUFFIX);
    }
    return normalize_project_path(trimmed);
}

std::string export_path_in_project_dir(std::string_view project_path, Export_Format f) {
    return join_in_folder_of(project_path, default_export_filename_for_format(f));
}

std::string project_path_in_export_dir(std::string_view export_path) {
    return join_in_folder_of(export_path, DEFAULT_PROJECT_FILENAME);
}

void normalize_project_path_field(std::string& path) { path = normalize_project_path(path); }

void normalize_export_path_field(std::string& path, Export_Format f) {
    const std::string_view trimmed = trim_space(path);
    // Trimming comes before the suffix swap, so " out.pdf " with CBZ becomes "out.cbz".
    path = trimmed.empty() ? default_export_path_for_format(f) : export_path_for_format(trimmed, f);
}

void fix_all_paths(std::string& project_path, std::string& export_path, Export_Format f) {
    normalize_project_path_field(project_path);
    normalize_export_path_field(export_path, f);
}

void sync_export_path_to_project_dir(std::string_view project_path, std::string& export_path, Export_Format f) {
    // The whole typed export path is replaced, not only its folder.
    export_path = export_path_in_project_dir(project_path, f);
}

void reset_helper_fields(std::string& export_path, std::string& local_script_pages,
                         std::string& autosave_interval_text, Export_Format f) {
    export_path = default_export_path_for_format(f);
    local_script_pages = "2";
    autosave_interval_text = "20";
}

std::string set_export_preset_with_message(std::string& export_path, Export_Format f) {
    export_path = default_export_path_for_format(f);
    return "Preset export path: " + export_path;
}

std::string set_export_path_from_project_with_message(std::string& export_path, std::string_view project_path,
                                                      Export_Format f) {
    export_path = export_path_in_project_dir(project_path, f);
    return "Export path from project dir: " + export_path;
}

std::string set_project_path_from_export_with_message(std::string& project_path, std::string_view export_path) {
    project_path = project_path_in_export_dir(export_path);
    return "Project path from export dir: " + project_path;
}

std::string normalize_project_path_with_message(std::string& project_path) {
    normalize_project_path_field(project_path);
    return "Normalized project path: " + project_path;
}

std::string normalize_export_path_with_message(std::string& export_path, Export_Format f) {
    normalize_export_path_field(export_path, f);
    return "Normalized export path: " + export_path;
}

std::string fix_all_paths_with_message(std::string& project_path, std::string& export_path, Export_Format f) {
    fix_all_paths(project_path, export_path, f);
    return "Normalized paths: P=" + project_path + " E=" + export_path;
}

}  // namespace inkloom
