#pragma once
// Local panel images decoded beside the frame: a couple of worker threads
// (the pool of worker_pool.h) read and decode the queued files one at a
// time, so a frame never waits for a large image; the frame loop takes what
// they finished and makes the textures (or the panel editor's image). A wake
// procedure tells an idling frame loop at once that something finished.
// Stopping a queue drops what it has queued and what its running decodes
// will give, without waiting for them (a decode cannot be cut short); the
// window's end stops every queue and waits for the running decodes (at most
// POOL_END_WAIT, see worker_pool.h). Decodes
// run at once only while the memory they may take (panel_image_decode_bytes)
// fits in the decode budget together; one that does not waits until the
// others have finished, and gives up when its queue is stopped meanwhile.
// What a decode throws (no memory for its pixels) becomes that picture's
// failure.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace inkloom {

inline constexpr std::size_t IMAGE_DECODE_WORKERS = 2;

// Whose decodes they are: each has its own queue, taken and stopped apart.
enum class Image_Decode_Queue { Textures = 0, Editor = 1 };
inline constexpr std::size_t IMAGE_DECODE_QUEUES = 2;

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
// that ticket. Work that throws answers with the problem "the image does not
// decode: <what it threw>"; when no worker thread can be started, the work
// answers at once with "cannot start a decode thread: <why>".
std::uint64_t queue_image_decode(Image_Decode_Queue queue, const std::string& key, Decode_Work work);

// The decodes of the queue finished since the last call, oldest first.
std::vector<Decoded_Panel_Image> take_decoded_images(Image_Decode_Queue queue);

// Decodes queued or running.
std::size_t image_decodes_in_flight();

// Called on a worker thread after each finished decode (the window wakes
// its frame loop); nullptr for none.
void set_image_decode_wake(std::function<void()> wake);

// Blocks until no decode is queued or running. Only tests call it.
void wait_for_image_decodes();

// Drops the queue's waiting decodes and the results of its running ones,
// at once: the decodes queued later run next. A running decode still
// waiting for its share of the decode budget ends without decoding.
void stop_image_decodes(Image_Decode_Queue queue);
// The same for every queue, then waits for the running decodes (at most
// POOL_END_WAIT) and ends the workers (when the window closes); decodes
// queued later start new ones.
void stop_image_decodes();

// The memory the running decodes hold of the decode budget now, and how
// many decodes wait for their share of it.
std::uint64_t image_decode_memory_held();
std::size_t image_decodes_waiting_for_memory();

// The worker's part of one picture, for any decoder: the file at path read
// through the image check (within max_bytes and the window's pixel bound),
// then decode (which keeps what it decoded and returns why it could not, ""
// when it could) called once the decode's memory
// (panel_image_decode_bytes) fits in the decode budget (resource_limits'
// max_decode_memory_bytes). The problem, "" when there is none, names the
// path: "<path>: <the check's reason>", "<path>: <the decoder's reason>",
// "<path>: not enough memory to decode it", or "<path>: the decode was
// stopped" when the decode's queue was stopped (or the program is ending)
// while it waited for the budget.
std::string decode_checked_image_file(const std::string& path, std::uint64_t max_bytes,
                                      const std::function<std::string(const Panel_Image_File&)>& decode);

// The same for a panel's texture, decoded by decode at most the size box
// asks for: the decoder's reason is Decoded_Image's problem, or "the image
// does not decode" when it gave no pixels and no reason.
Decoded_Panel_Image decode_panel_image_file(const std::string& path, std::uint64_t max_bytes, Texture_Box box,
                                            const std::function<Decoded_Image(const Panel_Image_File&, Texture_Box)>& decode);

}  // namespace inkloom
