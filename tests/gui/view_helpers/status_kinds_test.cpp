/*
 * Tables messages against is_error_message and is_warning_message, which look for certain words,
 * with case mattering; the two checks are independent, so one message can be both.
 */
#include "gui/view_helpers/status_kinds.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

// The expected verdicts of both checks for one message; an empty message is neither.
struct Kind_Case {
    const char* msg;
    bool error;
    bool warning;
};

// Words count anywhere in the text: "the upload failed before Confirm" is an error and a warning
// at once, while "Script FAILED" and "unsaved" match nothing because their case differs.
TEST(StatusKinds, WordsDecideCaseSensitively) {
    const Kind_Case cases[] = {
        {"", false, false},
        {"GUI ready", false, false},
        {"Saved project: ./gui_project.comic.json", false, false},
        {"DeepSeek script failed: network", true, false},
        {"Export blocked: generate panels + layout first", true, false},
        {"No script panels for layout", true, false},
        {"no script yet", false, false},      // "No script" only with a capital N
        {"Script FAILED", false, false},      // "failed" in lower case, or "Failed"
        {"Failed writing diagnostics file", true, false},
        {"Failed to save edited image: No space left on device", true, false},
        {"Unsaved changes", false, true},
        {"Confirm reset?", false, true},
        {"Layout requires panels", false, true},
        {"Generate script before panels", false, true},
        {"Cancelled destructive action", false, true},
        {"unsaved", false, false},
        {"blocked before export", true, true},  // both: the caller's order decides
        {"the upload failed before Confirm", true, true},
    };
    for (const Kind_Case& c : cases) {
        SCOPED_TRACE(c.msg);
        EXPECT_EQ(is_error_message(c.msg), c.error);
        EXPECT_EQ(is_warning_message(c.msg), c.warning);
    }
}

}  // namespace
}  // namespace inkloom
