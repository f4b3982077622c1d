#pragma once
// The words with which console commands name a screen, a workflow step and a
// job type. Words are exact and case-sensitive; nothing is trimmed. A word not
// in a table gives the enumeration's first member with found false.

#include <string_view>

#include "core/types.h"
#include "ui/jobs.h"
#include "ui/screens.h"

namespace inkloom {

template <typename T>
struct Name_Lookup {
    T value{};
    bool found = false;
    friend bool operator==(const Name_Lookup&, const Name_Lookup&) = default;
};

// "story", "script", "characters", "panels", "layout", "bubbles" or "speech",
// "export", "community".
Name_Lookup<App_Screen> screen_from_name(std::string_view word);

// "story", "generating-script", "script-review", "character-setup",
// "generating-panels", "layout", "speech-bubbles", "complete".
Name_Lookup<Workflow_Step> workflow_from_name(std::string_view word);

// "script", "character", "panel", "export".
Name_Lookup<Job_Type> job_type_from_name(std::string_view word);

}  // namespace inkloom
