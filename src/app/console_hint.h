#pragma once
// What the project holds so far, and the console command that should run next.

#include "core/types.h"

namespace inkloom {

struct App_Controller;

// The four pipeline facts the console reports on.
struct Pipeline_Facts {
    bool script_present = false;        // the script has at least one page
    bool panel_images_present = false;  // at least one panel image
    bool layout_present = false;        // at least one page layout
    bool export_ready = false;          // panel images and layouts both present
};

Pipeline_Facts pipeline_facts(const Comic_State& state);

// The hint for the given facts and service keys (true when the key is set):
// "next: " followed by a command that the console accepts. Without a key the
// hint names the offline ("local") form of the step.
const char* hint_for(const Pipeline_Facts& facts, bool script_key_set, bool image_key_set);

// hint_for the controller's state and the keys of the configuration, read anew.
const char* next_action_hint(const App_Controller& controller);

}  // namespace inkloom
