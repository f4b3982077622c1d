#pragma once
// The rules that keep the desktop window's two path fields sensible: a
// project path ends in ".comic.json", an export path in the suffix of the
// chosen format, and either can be derived from the folder of the other.
// Pure string work; nothing here touches the file system. None of these
// marks the project dirty: callers decide that.

#include <string>
#include <string_view>

#include "core/types.h"

namespace inkloom {

inline constexpr std::string_view DEFAULT_PROJECT_FILENAME = "gui_project.comic.json";
inline constexpr std::string_view DEFAULT_PROJECT_PATH = "./gui_project.comic.json";

// ".pdf", ".cbz" or ".zip" (PNG pages go into a zip archive); ".pdf" for any
// value other than CBZ and PNG.
std::string format_suffix(Export_Format f);
// "comic.pdf", "comic.cbz" or "comic_png.zip".
std::string default_export_filename_for_format(Export_Format f);
// "./" and the default file name.
std::string default_export_path_for_format(Export_Format f);

// The path without one trailing ".pdf", ".zip", ".cbz" or ".png".
std::string trim_known_export_suffix(std::string_view path);
// The path (not trimmed of white space) with its known suffix swapped for the format's.
std::string export_path_for_format(std::string_view path, Export_Format f);
// The trimmed path is not empty and ends with the format's suffix.
bool export_path_matches_format(std::string_view path, Export_Format f);
// The trimmed path is not empty and ends with ".json" (".comic.json" or a
// name of the user's own).
bool project_path_is_normalized(std::string_view path);
// From the trimmed path: empty gives the default project path; a name ending
// in ".json" stays as the user named it; anything else gets ".comic.json".
std::string normalize_project_path(std::string_view path);
// Where a save writes for the typed project path: normalize_project_path.
std::string project_save_path(std::string_view path);
// The name a project file of the typed path has when it was made by this
// program: a bare ".json" becomes ".comic.json", otherwise as
// normalize_project_path. Open looks there when the typed file is not there.
std::string comic_project_path(std::string_view path);
// The project path's folder ("./" when it has none) joined with the format's default file name.
std::string export_path_in_project_dir(std::string_view project_path, Export_Format f);
// The export path's folder ("./" when it has none) joined with the default project file name.
std::string project_path_in_export_dir(std::string_view export_path);

// Rules that replace a field.
void normalize_project_path_field(std::string& path);
// An empty (trimmed) path becomes the format's preset path; otherwise the
// trimmed path with the format's suffix.
void normalize_export_path_field(std::string& path, Export_Format f);
void fix_all_paths(std::string& project_path, std::string& export_path, Export_Format f);
void sync_export_path_to_project_dir(std::string_view project_path, std::string& export_path, Export_Format f);
// The format's preset export path, "2" pages, "20" seconds.
void reset_helper_fields(std::string& export_path, std::string& local_script_pages,
                         std::string& autosave_interval_text, Export_Format f);

// Rules that replace a field and return the status text to show.
std::string set_export_preset_with_message(std::string& export_path, Export_Format f);
std::string set_export_path_from_project_with_message(std::string& export_path, std::string_view project_path,
                                                      Export_Format f);
std::string set_project_path_from_export_with_message(std::string& project_path, std::string_view export_path);
std::string normalize_project_path_with_message(std::string& project_path);
std::string normalize_export_path_with_message(std::string& export_path, Export_Format f);
std::string fix_all_paths_with_message(std::string& project_path, std::string& export_path, Export_Format f);

}  // namespace inkloom
