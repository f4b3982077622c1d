#pragma once
// How far the program lets the outside world go: how long a service or a
// download may take, how large a reply, an image or the download folder may
// grow. One process-wide set, read at each use; tests put in small ones.

#include <chrono>
#include <cstdint>
#include <string>

namespace inkloom {

inline constexpr std::uint64_t MIB = 1024 * 1024;

struct Resource_Limits {
    std::chrono::milliseconds connect_timeout{15'000};          // reaching a server
    std::chrono::milliseconds script_deadline{120'000};         // one script-service request, whole
    std::chrono::milliseconds image_request_deadline{90'000};   // one image-service request, whole
    std::chrono::milliseconds download_deadline{60'000};        // one image download, whole
    std::uint64_t max_service_reply_bytes = 8 * MIB;            // a script- or image-service reply
    // A downloaded or local panel image: the largest PNG the panel editor
    // writes of an image the window opens (16,777,216 pixels in one column,
    // with alpha and stored: 80 MB and 12 KB), rounded up, so that every
    // edit is read again (checked where the editor writes).
    std::uint64_t max_image_bytes = 81 * MIB;
    std::uint64_t max_image_pixels = 128'000'000;               // a panel image the export decodes (ImageMagick's -limit); the window keeps a smaller bound
    std::uint64_t max_export_disk_bytes = 4096 * MIB;           // ImageMagick's temporary disk of one export, all pages together
    std::uint64_t max_decode_memory_bytes = 512 * MIB;          // what the window's picture decodes may take together
    std::uint64_t max_download_cache_bytes = 512 * MIB;         // the downloaded images kept in ./assets
    std::uint64_t max_project_file_bytes = 256 * MIB;           // a project file the programs open
};

Resource_Limits resource_limits();
void set_resource_limits(const Resource_Limits& limits);

// "8 MB", "512 KB" or "1000 bytes": a size as the messages give it.
std::string size_text(std::uint64_t bytes);
// "120 s" or "0.25 s": a duration as the messages give it.
std::string seconds_text(std::chrono::milliseconds ms);

}  // namespace inkloom
