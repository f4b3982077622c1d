/*
 * Plain increments and decrements of the queue's counter; each successful try_acquire_slot is
 * meant to be paired with one release_slot.
 */
#include "adapters/fal_queue.h"

namespace inkloom {

Fal_Generation_Queue new_fal_queue(std::int64_t max_concurrency) {
    return Fal_Generation_Queue{max_concurrency <= 0 ? 1 : max_concurrency, 0};
}

bool try_acquire_slot(Fal_Generation_Queue& q) {
    if (q.in_flight >= q.max_concurrency) return false;
    ++q.in_flight;
    return true;
}

void release_slot(Fal_Generation_Queue& q) {
    if (q.in_flight > 0) --q.in_flight;
}

}  // namespace inkloom
