#pragma once
// Local panel images decoded beside the frame: a couple of worker threads
// read and decode the queued files one at a time, so a frame never waits for
// a large image; the frame loop takes what they finished and makes the
// textures. A wake procedure tells an idling frame loop at once that
// something finished. Stopping drops what is queued and what the running
// decodes will give, without waiting for them: a decode cannot be cut short,
// so a window that ends leaves it to finish on its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace inkloom {

inline constexpr std::size_t IMAGE_DECODE_WORKERS = 2;

// One decode as a worker left it.
struct Decoded_Panel_Image {
    std::string key;          // whose it is (the texture cache's panel key)
    std::uint64_t ticket = 0; // the decode it answers (queue_image_decode's)
    Decoded_Image pixels;     // no pixels when it failed
    std::string problem;      // why it failed: "<path>: <why>"
};

// What a worker does for one decode.
using Decode_Work = std::function<Decoded_Panel_Image()>;

// Queues work for a worker thread (started on first use) and returns its
// ticket, unique in the process; the result comes back with the key and
// that ticket.
std::uint64_t queue_image_decode(const std::string& key, Decode_Work work);

// The decodes finished since the last call, oldest first.
std::vector<Decoded_Panel_Image> take_decoded_images();

// Decodes queued or running.
std::size_t image_decodes_in_flight();

// Called on a worker thread after each finished decode (the window wakes
// its frame loop); nullptr for none.
void set_image_decode_wake(std::function<void()> wake);

// Blocks until no decode is queued or running. Only tests call it.
void wait_for_image_decodes();

// Drops the queued decodes and the results of those running, at once.
void stop_image_decodes();

// The worker's part of one panel image: the file at path read through the
// image check (within max_bytes and the window's pixel bound) and decoded
// by decode at most the size box asks for. The problem names the path:
// "<path>: <the check's reason>" or "<path>: the image does not decode".
Decoded_Panel_Image decode_panel_image_file(const std::string& path, std::uint64_t max_bytes, Texture_Box box,
                                            const std::function<Decoded_Image(const Panel_Image_File&, Texture_Box)>& decode);

}  // namespace inkloom
