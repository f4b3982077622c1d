#pragma once
// Where a local panel image is read from. A project file's relative image
// path is taken from the project file's folder first; projects written when
// such paths were read from the working folder (the editor's
// "file://./assets/..." of a project saved in another folder) may have the
// image there instead, so the working folder is the second place. Every
// reader of a local image (the export, the windows, the panel editor) asks
// here, so all of them find the same file.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace inkloom {

// A local image as a reader finds it.
struct Local_Image {
    std::string path;    // the file to read: the first place that has something, else the first place
    std::string places;  // for messages: that file, or both places when neither has anything
};

// Records that the loaded project holds path for a relative image path
// whose working-folder reading is working_path, so that a reader looks
// there when nothing is at path.
void remember_working_folder_image(const std::string& path, const std::string& working_path);

// Forgets the working-folder places recorded for any path not in paths
// (the local image paths of the project now open).
void keep_working_folder_images_only(const std::set<std::string, std::less<>>& paths);

// The working-folder places recorded, by the path the project holds.
using Local_Image_Places = std::map<std::string, std::string, std::less<>>;

// The places recorded now: work that outlives the project it started on (a
// background export while another project is opened) reads its images
// through these, not through the places of whatever project is open later.
Local_Image_Places remembered_local_image_places();

// Puts back places taken earlier by remembered_local_image_places, in place
// of those recorded now (a step that opened another project and then failed).
void restore_local_image_places(Local_Image_Places places) noexcept;

// The file to read for the local image path (a "file://" URL without its
// prefix): path itself when something is there, else the working-folder
// place recorded for it when something is there, else path with both
// places named.
Local_Image find_local_image(std::string_view path);

// The same with the places given instead of those recorded now.
Local_Image find_local_image(std::string_view path, const Local_Image_Places& places);

// Whether anything is at path (a file, a folder, anything stat reaches).
bool something_at(const std::string& path);

}  // namespace inkloom
