#pragma once
// A counting limit on image requests in flight. It only counts: it never
// waits, blocks or locks (every request runs on the caller's thread).

#include <cstdint>

namespace inkloom {

struct Fal_Generation_Queue {
    std::int64_t max_concurrency = 1;  // at least 1
    std::int64_t in_flight = 0;        // slots held now, 0 to max_concurrency
};

// A capacity of 0 or less becomes 1.
Fal_Generation_Queue new_fal_queue(std::int64_t max_concurrency);

// Takes a slot when one is free; false (and no change) when all are held.
bool try_acquire_slot(Fal_Generation_Queue& q);

// Gives a slot back; does nothing when none is held.
void release_slot(Fal_Generation_Queue& q);

}  // namespace inkloom
