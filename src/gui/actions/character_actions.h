#pragma once
// The desktop's edits of the project's characters: parse every description
// into an appearance template, change one description, and request a
// reference portrait or a four-pose sheet for one character or references
// for every character that has none. Each returns the status text to show.
//
// is_dirty, when given, is set once the project has changed; a failed
// action changes nothing (the batch keeps the references made before it
// stopped, and marks the project changed for them).

#include <string>

#include "adapters/fal_client.h"
#include "adapters/fal_generation.h"
#include "ui/controller.h"

namespace inkloom {

std::string action_parse_character_descriptions(App_Controller& controller, bool* is_dirty = nullptr);

// Every character of that id gets the description; the template is not
// parsed again.
std::string action_update_character_desc(App_Controller& controller, const std::string& character_id,
                                         const std::string& new_desc, bool* is_dirty = nullptr);

std::string action_generate_character_reference(App_Controller& controller, const std::string& character_id,
                                                bool* is_dirty = nullptr);
std::string action_generate_character_sheet(App_Controller& controller, const std::string& character_id,
                                            bool* is_dirty = nullptr);
std::string action_generate_all_character_refs(App_Controller& controller, bool* is_dirty = nullptr);

// The same requests through the given client; the batch tells its progress
// (characters asked for so far, characters without a reference) before each.
std::string action_generate_character_reference(App_Controller& controller, const std::string& character_id,
                                                const Fal_Client& client, bool* is_dirty);
std::string action_generate_character_sheet(App_Controller& controller, const std::string& character_id,
                                            const Fal_Client& client, bool* is_dirty);
std::string action_generate_all_character_refs(App_Controller& controller, const Fal_Client& client,
                                               const Panel_Progress& progress, bool* is_dirty);

}  // namespace inkloom
