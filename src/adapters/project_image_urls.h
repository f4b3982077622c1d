#pragma once
// Local panel images as a project file keeps them. An image inside the
// project file's folder (such as the editor's edits in its "assets" folder)
// is stored relative to that folder, so the project finds its images from
// whatever folder it is opened and moves with its folder; in memory every
// URL is usable from the working folder.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/local_images.h"

namespace inkloom {

// The URL as the project file at project_path stores it: a "file://" path
// (a relative one taken from the working folder) that names a file inside
// the project file's folder becomes "file://./" and the path below that
// folder; a relative one outside it becomes absolute; anything else is kept.
std::string image_url_for_project_file(std::string_view url, std::string_view project_path);

// The URL read from the project file at project_path, made usable from the
// working folder: the bytes a stored file URL holds as escapes turned back
// into its path's bytes (file_url_from_stored; a path stored earlier with
// "%" and hex digits in its names keeps naming its file where that file
// is and the unescaped one is not); a relative "file://" path is taken from the project file's
// folder (and kept as it is when that folder is the working folder); when
// nothing is there but something is at the path from the working folder,
// the URL is kept as it is, so it names that file (files saved with
// "file://./assets/..." while edits went to the working folder's "assets");
// when neither place has anything, it is taken from the project file's
// folder and the working-folder place is remembered for the readers
// (local_images.h). Anything else is kept.
std::string image_url_from_project_file(std::string_view url, std::string_view project_path);

// image_url_from_project_file, also remembering (for the whole process) that
// the returned URL was read from the text stored.
std::string read_project_image_url(std::string_view stored, std::string_view project_path);

// Keeps what loads remembered (the texts read, and the working-folder
// places of local_images.h) only for urls, dropping every other URL's: a
// load calls it with the URLs of the project it opened, which replaces the
// one the program held, so a long run that opened many projects holds the
// texts of the open one only, not of every URL it ever read.
void keep_project_image_urls_only(const std::vector<std::string>& urls);

// All that loads remembered, as one value: a step that may open another
// project (a console command) takes it first and puts it back when it fails
// part way, so that what is remembered stays the open project's.
struct Remembered_Urls {
    std::map<std::string, std::set<std::string>, std::less<>> texts;  // the texts read, by the URL each was read as
    Local_Image_Places places;                                         // the working-folder places (local_images.h)
};
Remembered_Urls remembered_project_image_urls();
void restore_project_image_urls(Remembered_Urls remembered) noexcept;

// The URL as a save to project_path stores it: a text that a loaded project
// held for url (read_project_image_url) when reading that text from
// project_path names the same image again; else image_url_for_project_file.
// Either in the form a project file holds (stored_file_url): the bytes of a
// file URL's path that are no UTF-8 as percent escapes.
// (Two texts read for the same image, such as "file://./assets/x.png" and
// "file://assets/x.png", may each come back as the other.)
std::string project_image_url_to_store(std::string_view url, std::string_view project_path);

}  // namespace inkloom
