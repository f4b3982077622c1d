/*
 * Records where a job was started and, when it ends, decides whether its result's screen may open
 * or else builds the status text that points to that screen. job_start_place is taken when the job
 * starts, and its value is passed to job_end_may_move when the job ends.
 */
#include "gui/actions/job_places.h"

#include "ui/screens.h"

namespace inkloom {

Job_Start_Place job_start_place(App_Screen screen, std::int64_t keys_field, std::string_view field_text) {
    Job_Start_Place place;
    place.screen = screen;
    place.field = keys_field;
    // The text is kept only when a field takes the keys. With no field it stays empty and is never
    // compared.
    if (keys_field >= 0) place.field_text = std::string(field_text);
    return place;
}

bool job_end_may_move(const Job_Start_Place& start, App_Screen screen, std::int64_t keys_field,
                      std::string_view field_text, bool something_open) {
    if (something_open || screen != start.screen) return false;
    // With no field taking the keys now, the job may move the screen even if a field took them at
    // the start.
    if (keys_field < 0) return true;
    return keys_field == start.field && field_text == start.field_text;
}

std::string result_ready_text(App_Screen where, bool digit_types, bool behind_editor) {
    // The digit is the screen's enum value plus one, so a screen whose value is 1 is named with
    // "press 2".
    const std::string digit = std::to_string(static_cast<std::int64_t>(where) + 1);
    return screen_name(where) + " ready: " + (behind_editor ? "close the panel editor, then " : "") + "press " +
           (digit_types ? "Alt+" : "") + digit + " to see it";
}

}  // namespace inkloom
