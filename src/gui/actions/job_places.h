#pragma once
// Where a job's result is shown when the job ends: the screen its step
// opens, when the user is still where the job was started and busy with
// nothing there; otherwise the screen stays and the status line says where
// the result is ("Script ready: press 2 to see it"). Both windows use it.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/types.h"

namespace inkloom {

// The place at a job's start: the screen, and the field that takes the
// keys (-1: none) with its text.
Job_Start_Place job_start_place(App_Screen screen, std::int64_t keys_field, std::string_view field_text);

// The job's end may open its result's screen: the user is on the screen
// where it started, nothing is open over it (no dialog, help card or
// editor) and no field has been at work since: the field that takes the
// keys now is none, or the one that took them at the start with its text
// unchanged.
bool job_end_may_move(const Job_Start_Place& start, App_Screen screen, std::int64_t keys_field,
                      std::string_view field_text, bool something_open);

// "Script ready: press 2 to see it", named by the screen that shows the
// result; "press Alt+2" where a plain digit would be typed into a field.
// Behind the open panel editor, where no key switches screens: "Script
// ready: close the panel editor, then press 2 to see it".
std::string result_ready_text(App_Screen where, bool digit_types, bool behind_editor = false);

}  // namespace inkloom
