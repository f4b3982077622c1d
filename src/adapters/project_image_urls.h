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

// How a project file writes its panel images' file URLs.
enum class Stored_Url_Form {
    // Every file an earlier version saved, and one whose file URLs hold no
    // "%": a path's "%" may be its own or start an escape.
    Unmarked,
    // The file says every "%" of a file URL starts an escape
    // (stored_file_url): its text names one file, whatever else is there.
    Escaped,
};

// The URL read from the project file at project_path, made usable from the
// working folder. Its escapes are turned back into its path's bytes: in an
// Escaped file always (file_url_from_escaped); in an Unmarked one as they
// were read before (file_url_from_unmarked), except that a text whose
// unescaped file is not there while the file its text spells is names that
// one ("caf%E9.png", a name a browser saved), and so does a text that no
// save of the unescaped name wrote ("%ff.png") when both are there. A
// relative "file://" path is then taken from the project file's folder (and
// kept as it is when that folder is the working folder); when nothing is
// there but something is at the path from the working folder, the URL is
// kept as it is, so it names that file (files saved with
// "file://./assets/..." while edits went to the working folder's "assets");
// when neither place has anything, it is taken from the project file's
// folder and the working-folder place is remembered for the readers
// (local_images.h). Anything else is kept. Also remembered, for the whole
// process, for saves (project_image_url_to_store): the URL the text named,
// unescaped, and the folder of the file it was read from.
std::string read_project_image_url(std::string_view stored, std::string_view project_path, Stored_Url_Form form);

// Keeps what loads remembered (the texts read, and the working-folder
// places of local_images.h) only for urls, dropping every other URL's: a
// load calls it with the URLs of the project it opened, which replaces the
// one the program held, so a long run that opened many projects holds the
// texts of the open one only, not of every URL it ever read.
void keep_project_image_urls_only(const std::vector<std::string>& urls);

// A URL as a loaded project file named it (Read_Url::named), and the
// folder of that project file, absolute.
struct Named_Url {
    std::string named;
    std::string project_folder;
    auto operator<=>(const Named_Url&) const = default;
};

// All that loads remembered, as one value: a step that may open another
// project (a console command) takes it first and puts it back when it fails
// part way, so that what is remembered stays the open project's.
struct Remembered_Urls {
    std::map<std::string, std::set<Named_Url>, std::less<>> texts;  // what was named, by the URL each was read as
    Local_Image_Places places;                                        // the working-folder places (local_images.h)
};
Remembered_Urls remembered_project_image_urls();
void restore_project_image_urls(Remembered_Urls remembered) noexcept;

// The URL as a save to project_path stores it: the URL a loaded project
// file named for url (read_project_image_url) when the saved file names the
// same image by it, by an absolute path or by a path from the saved file's
// folder (or from the working folder, for a save into the very folder it
// was read from, where that load found it so); else
// image_url_for_project_file. So a project opened from its own folder by a
// relative path and saved into another folder stores the path that finds
// its pictures from there, whatever folder the program runs in. Either in
// the form a project file holds (stored_file_url): every "%" of a file
// URL's path, and each byte that is no UTF-8, as a percent escape.
// (Two texts read for the same image, such as "file://./assets/x.png" and
// "file://assets/x.png", may each come back as the other.)
std::string project_image_url_to_store(std::string_view url, std::string_view project_path);

}  // namespace inkloom
