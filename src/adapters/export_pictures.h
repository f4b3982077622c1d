#pragma once
// The panel pictures of one export, each staged once in the export's own
// folder however many panels, cells and pages show it (a url is one
// picture): a local one ("file://") is read once through the image check
// and the bytes checked are written to a new file of the folder; a remote
// one is downloaded into the folder, holding from the export's disk budget
// the most a download may write while it runs and keeping its landed size
// after. Every staged file counts in the budget until the export ends.
// inkloom's pages are drawn from these files and inkloom-classic zips them,
// so neither hands a child program a name in the user's folders, which
// another user may point at something else once the check is done.

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>

#include "adapters/export_disk_budget.h"
#include "adapters/export_scripts.h"
#include "adapters/local_images.h"
#include "shared/fd.h"
#include "shared/image_file.h"

namespace inkloom {

// One picture as staging it ended.
struct Staged_Picture {
    // Where it came from, for messages: the file read (both places looked
    // at when neither had it), or the url downloaded.
    std::string source;
    // Why it cannot be used; empty when it can.
    std::string problem;
    // The problem is the download's own (curl's failure, or its landing in
    // the folder), not the image check's or the budget's refusal of a copy.
    bool download_failed = false;
    bool recoverable = true;
    // When it can be used:
    std::string file_name;  // its file in the staging folder
    Image_Kind kind = Image_Kind::Png;
    Image_Pixel_Size size;  // as its header announces it
    Panel_Source_Handling handling;  // what its bytes tell the page renderer
};

// How the pictures of one export are staged.
struct Picture_Staging_Rules {
    // The image data is looked at too (image_data.h), for an export that
    // draws the picture; inkloom-classic's archive looks at it later, its
    // own way, and reads only the header of a picture it downloads.
    bool check_data = true;
    // A local picture's copy keeps the permission bits of the file read
    // (inkloom-classic's archive entries); otherwise 0644 less the umask.
    bool keep_mode = false;
};

class Picture_Staging {
public:
    // The name of the file a picture is staged as, from its url and the kind
    // of image its bytes show.
    using Name_Of = std::function<std::string(const std::string& url, Image_Kind kind)>;

    // folder: the export's own folder (which only the program changes);
    // local_places: where local images are found (local_images.h; null:
    // those recorded at each look).
    Picture_Staging(std::string folder, const Local_Image_Places* local_places, Disk_Budget& budget,
                    Picture_Staging_Rules rules);
    Picture_Staging(const Picture_Staging&) = delete;
    Picture_Staging& operator=(const Picture_Staging&) = delete;

    // The picture of url, staged under name_of's name the first time it is
    // asked for, and the same answer at every later call, from any thread
    // (a call made while another thread stages the url waits for it). A
    // local picture's problem is the image check's, or "copying it into the
    // export's temporary folder (%d bytes) would pass the %s limit of an
    // export's temporary disk" (not recoverable), or "cannot copy it into
    // the export's folder: %s"; a remote one's is download_image's, or the
    // budget's refusal of its hold (refused_hold_problem) or of its landed
    // size (kept_file_problem), or "cannot write the download: %s", or the
    // image check's of the file that landed. Nothing of a picture that
    // failed stays in the folder.
    Staged_Picture stage(const std::string& url, const Name_Of& name_of);

    const std::string& folder() const { return folder_; }
    // The folder's handle (O_PATH), for further names of a staged file.
    int folder_handle() const { return folder_handle_.get(); }

private:
    Staged_Picture stage_local(const std::string& url, const Name_Of& name_of);
    Staged_Picture stage_download(const std::string& url, const Name_Of& name_of);

    std::string folder_;
    Fd folder_handle_;
    const Local_Image_Places* local_places_;
    Disk_Budget& budget_;
    Picture_Staging_Rules rules_;
    std::mutex mutex_;
    std::map<std::string, std::shared_future<Staged_Picture>> staged_;  // by url
    unsigned downloads_ = 0;  // under mutex_: numbers the downloads' names while they land
};

}  // namespace inkloom
