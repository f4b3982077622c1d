#include "classic/adapters/fal_client.h"

#include "classic/adapters/fal_transport.h"

namespace inkloom::classic {

Fal_Client new_fal_client(Fal_Generation_Queue* queue) {
    // Attempts, first wait and sleeping as the shared client has them.
    const inkloom::Fal_Client shared = inkloom::new_fal_client(queue);
    return Fal_Client{default_fal_transport, shared.max_retries, shared.initial_backoff_ms, queue, shared.sleep};
}

}  // namespace inkloom::classic
