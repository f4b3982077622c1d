#pragma once
// Web panel images fetched in the background: a few worker threads (the
// pool of worker_pool.h) take the queued URLs one at a time (at most
// IMAGE_FETCH_WORKERS downloads at once),
// so the frame loop never waits for a server. What they finish is handed
// back to the frame loop, the only one that records it and touches the
// textures; a wake procedure tells the loop at once that something finished,
// so an idling window need not poll. What the work throws becomes that
// fetch's failure (its error is what the work threw), and the workers go
// on. Stopping drops what is queued and ends the running downloads
// (their curls) at once.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace inkloom {

inline constexpr std::size_t IMAGE_FETCH_WORKERS = 3;

// One fetch as a worker left it.
struct Finished_Fetch {
    std::string url;
    std::string panel_id;  // the panel whose showing asked for it
    std::string path;      // the local file; empty when the fetch failed
    std::string error;     // why it failed
    std::vector<std::string> removed;  // downloaded files the folder's limit removed meanwhile
};

// What a worker does with one URL (the download into the assets folder).
using Fetch_Work = std::function<Finished_Fetch(const std::string& url)>;

// Queues url for work on a worker thread, starting the workers on first
// use; when no worker thread can be started, the fetch fails at once with
// the error "cannot start a download thread: <why>".
void queue_image_fetch(const std::string& url, const std::string& panel_id, Fetch_Work work);

// The fetches finished since the last call, oldest first.
std::vector<Finished_Fetch> take_finished_fetches();

// Fetches queued or running.
std::size_t image_fetches_in_flight();

// Called on a worker thread after each finished fetch (the window wakes its
// frame loop); nullptr for none.
void set_image_fetch_wake(std::function<void()> wake);

// Blocks until no fetch is queued or running. Only tests call it.
void wait_for_image_fetches();

// Drops the queued fetches, stops the running ones (their children are
// stopped at once) and joins the workers; what finished is dropped too.
// Fetches queued later start the workers again.
void stop_image_fetches();

}  // namespace inkloom
