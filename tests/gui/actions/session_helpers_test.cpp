// Status line, action log, confirmation requests and the small field and
// setting operations of the desktop window.

#include "gui/actions/session_helpers.h"

#include <gtest/gtest.h>

#include "core/state.h"
#include "gui/fake_platform.h"
#include "gui/view_helpers/log_slots.h"
#include "gui/views.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Scoped_Env;
using test::Scoped_Fake_Platform;

// Each test gets a fake platform whose clock `platform.state().now` it can set, plus a status line
// and an `Action_Log` that start out default-constructed and are handed to every helper.
class Session_Helpers_Test : public test::Offline_Folder_Test {
protected:
    Scoped_Fake_Platform platform;
    std::string status;
    Action_Log log;
};

// The log keeps eight slots as a ring: push i lands in slot (i - 1) mod 8, so m9 overwrites m1 in
// slot 0 and m10 overwrites m2 in slot 1. Meanwhile `count` keeps the running total of 10 rather
// than stopping at eight.
TEST_F(Session_Helpers_Test, TenPushesKeepTheLatestEightInTheirSlots) {
    for (int i = 1; i <= 10; ++i) {
        // Push i happens at i * 0.5 seconds, so m9 is stamped 4.5 and m10 is stamped 5.0, which
        // are the times checked below.
        platform.state().now = i * 0.5;
        push_status(status, log, "m" + std::to_string(i));
    }
    EXPECT_EQ(log.count, 10);
    const std::array<std::string, 8> slots{"m9", "m10", "m3", "m4", "m5", "m6", "m7", "m8"};
    EXPECT_EQ(log.entries, slots);
    EXPECT_DOUBLE_EQ(log.entry_times[1], 5.0);  // m10, the newest
    EXPECT_DOUBLE_EQ(log.entry_times[0], 4.5);
    EXPECT_DOUBLE_EQ(log.last_push_at, 5.0);
    EXPECT_EQ(status, "m10");
    // Every slot that `push_status` has filled reports `owned`.
    for (bool owned : log.owned) EXPECT_TRUE(owned);
}

// An error, or a job's result, holds the status line (and the toast) for a
// few seconds against the window's own quiet news, which is then only
// logged; the user's own action, a quiet error and news after the hold are
// shown as ever.
TEST_F(Session_Helpers_Test, AnErrorOrAJobsResultHoldsTheStatusLineAgainstQuietNews) {
    // Quiet goes through `push_quiet_status` and Loud through `push_status`. Set_Quiet goes
    // through `set_quiet_status`, which the checks below show changes the line without adding a
    // log entry.
    enum class Way { Quiet, Loud, Set_Quiet };
    struct Case {
        const char* name;
        std::string first;
        double later_by;  // seconds after the first push
        Way way;
        std::string second;
        bool shown;           // the second message is on the status line
        // When set, the first message goes in through `push_job_result` instead of `push_status`.
        bool result = false;  // the first message is a job's result
    };
    const std::string error = "failed to render page 2: command failed: boom";
    // A worked case: the error is pushed at 100.0 and quiet autosave news arrives at 101.0, inside
    // the hold, so the line keeps the error. The same news at 100 + STATUS_HOLD_SECONDS is shown,
    // so the hold is over by exactly that gap. A quiet message that is itself a failure passes the
    // hold, and "Exported PDF" pushed loudly sets up no hold at all.
    const Case cases[] = {
        {"autosave right after a failure", error, 1.0, Way::Quiet, "Autosaved: a.json", false},
        {"autosave once the hold is over", error, STATUS_HOLD_SECONDS, Way::Quiet, "Autosaved: a.json", true},
        {"a progress count right after a failure", error, 1.0, Way::Set_Quiet, "Exporting PDF: 1 of 3 pages done", false},
        {"the user acts", error, 0.5, Way::Loud, "Screen: Story", true},
        {"a quiet error", error, 0.5, Way::Quiet, "Autosave failed: disk full", true},
        {"quiet news after news", "Exported PDF", 0.5, Way::Quiet, "Autosaved: a.json", true},
        {"autosave right after a script landed", "Script ready: press 2 to see it", 0.0, Way::Quiet,
         "Autosaved: a.json", false, true},
        {"another job's progress right after a result", "Generated panel p1", 1.0, Way::Set_Quiet,
         "Generating panels: 1 of 3", false, true},
        {"autosave once a result's hold is over", "Script ready: press 2 to see it", STATUS_HOLD_SECONDS,
         Way::Quiet, "Autosaved: a.json", true, true},
        {"the user acts after a result", "Script ready: press 2 to see it", 0.5, Way::Loud, "Screen: Story", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh log so that counts and slots begin empty. The status
        // string is not reset, but the first push overwrites it.
        Action_Log cleared;
        log = cleared;
        // Every case starts at the same instant, so `later_by` is the only gap between the two
        // messages.
        platform.state().now = 100.0;
        if (c.result) {
            push_job_result(status, log, c.first);
        } else {
            push_status(status, log, c.first);
        }
        platform.state().now = 100.0 + c.later_by;
        switch (c.way) {
            case Way::Quiet: push_quiet_status(status, log, c.second); break;
            case Way::Loud: push_status(status, log, c.second); break;
            case Way::Set_Quiet: set_quiet_status(status, log, c.second); break;
        }
        EXPECT_EQ(status, c.shown ? c.second : c.first);
        // Quiet news is logged all the same; held back, the toast passes it over.
        EXPECT_EQ(log.count, c.way == Way::Set_Quiet ? 1 : 2);
        // The dereferenced result of `newest_shown_log_slot` indexes the entry the toast shows.
        // Held-back news is logged but skipped here, so the toast keeps the first message.
        // Set_Quiet news is not logged, so it also leaves the first message.
        EXPECT_EQ(log.entries[*newest_shown_log_slot(log)], c.way == Way::Set_Quiet || !c.shown ? c.first : c.second);
        // At the moment of the second message the toast is up in every case.
        EXPECT_TRUE(toast_showing(log, platform.state().now));
    }
    // Held back news never brings the toast back once the error's time is up.
    log = Action_Log{};
    platform.state().now = 200.0;
    // This error at 200 is followed by held-back news at 202. The check at 203 shows that the
    // later push does not restart the toast's time.
    push_status(status, log, error);
    platform.state().now = 202.0;
    push_quiet_status(status, log, "Autosaved: a.json");
    EXPECT_FALSE(toast_showing(log, 203.0));
}

TEST_F(Session_Helpers_Test, StatusVariants) {
    push_status(status, log, "first");

    // An empty message is dropped entirely: the line stays "first" and nothing is logged.
    push_status_if_nonempty(status, log, "");
    EXPECT_EQ(status, "first");
    EXPECT_EQ(log.count, 1);

    // `set_status` changes only the line; the log count stays at one.
    set_status(status, "only the line");
    EXPECT_EQ(status, "only the line");
    EXPECT_EQ(log.count, 1);

    bool dirty = false;
    // This both sets the caller's dirty flag and logs the message into the next slot, slot 1.
    push_dirty_status(dirty, status, log, "changed");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(log.count, 2);
    EXPECT_EQ(log.entries[1], "changed");
}

TEST_F(Session_Helpers_Test, ClearingTheLogThenSettingTheStatusLeavesItEmpty) {
    platform.state().now = 3.0;
    push_status(status, log, "a");
    push_status(status, log, "b");
    // The order matters: the log is cleared first, and its returned message goes through
    // `set_status`, which does not log. So the count stays at zero, whereas pushing the message
    // would leave one entry.
    set_status(status, clear_action_log_with_message(log));
    EXPECT_EQ(status, "Action log cleared");
    EXPECT_EQ(log.count, 0);
    // Clearing also zeroes the push time and every slot's owned flag and time, not just the count.
    EXPECT_DOUBLE_EQ(log.last_push_at, 0.0);
    for (std::size_t i = 0; i < ACTION_LOG_CAPACITY; ++i) {
        EXPECT_FALSE(log.owned[i]);
        EXPECT_DOUBLE_EQ(log.entry_times[i], 0.0);
    }
}

TEST_F(Session_Helpers_Test, ServiceKeysAreMaskedInTheStatusAndTheLog) {
    // `Scoped_Env` sets the variable for this test's scope. The helpers replace each occurrence of
    // these variables' values with *** in both the line and the log.
    Scoped_Env deepseek("DEEPSEEK_API_KEY", "sk-deep-123456");
    Scoped_Env fal("FAL_API_KEY", "fal-key-abcdef");
    push_status(status, log, "request failed: bad key sk-deep-123456 / fal-key-abcdef");
    EXPECT_EQ(status, "request failed: bad key *** / ***");
    EXPECT_EQ(log.entries[0], "request failed: bad key *** / ***");
    // `action_log_push` masks the value too, even without going through the status line.
    action_log_push(log, "again sk-deep-123456");
    EXPECT_EQ(log.entries[1], "again ***");
}

TEST_F(Session_Helpers_Test, ScreenLabelsAndNavigation) {
    EXPECT_EQ(screen_status_label(App_Screen::Bubbles), "Bubbles");
    // An enum value outside the known screens gets the label "Unknown".
    EXPECT_EQ(screen_status_label(static_cast<App_Screen>(42)), "Unknown");

    App_Controller controller = new_controller(new_initial_state());
    EXPECT_EQ(navigate_screen_with_status(controller, App_Screen::Story), "Screen: Story");
    // From the initial state Export is refused by the workflow guards. The refusal comes back as
    // the message and leaves the active screen on Story.
    EXPECT_EQ(navigate_screen_with_status(controller, App_Screen::Export), "screen blocked by workflow guards");
    EXPECT_EQ(controller.active_screen, App_Screen::Story);
}

TEST_F(Session_Helpers_Test, ConfirmationRequestOpensTheDialogOverTheHelpCard) {
    bool confirm = false;
    bool help = true;
    Pending_Confirm_Action pending = Pending_Confirm_Action::None;
    // The request raises the confirm dialog, hides the help card, records the pending action and
    // returns the prompt for the status line.
    EXPECT_EQ(request_confirmation(confirm, help, pending, Pending_Confirm_Action::Reset_Project, "Confirm reset?"),
              "Confirm reset?");
    EXPECT_TRUE(confirm);
    EXPECT_FALSE(help);
    EXPECT_EQ(pending, Pending_Confirm_Action::Reset_Project);

    // A second request replaces the pending action.
    request_confirmation(confirm, help, pending, Pending_Confirm_Action::Open_Project, "Confirm open?");
    EXPECT_EQ(pending, Pending_Confirm_Action::Open_Project);
}

TEST_F(Session_Helpers_Test, OverlayAndSettingToggles) {
    bool help = false;
    toggle_help_overlay(help);
    EXPECT_TRUE(help);
    close_help_overlay_if_open(help);
    EXPECT_FALSE(help);
    // Closing an already closed overlay is harmless and leaves it closed.
    close_help_overlay_if_open(help);
    EXPECT_FALSE(help);

    bool autosave = true;
    // The flag is flipped first, and the message reports the new value.
    EXPECT_EQ(toggle_autosave_with_message(autosave), "Autosave: no");
    EXPECT_EQ(toggle_autosave_with_message(autosave), "Autosave: yes");

    std::int32_t lines = 2;
    bool oldest_first = true;
    // The reset puts the line count at 6 and turns off oldest-first.
    EXPECT_EQ(reset_log_view_with_message(lines, oldest_first), "Reset log view");
    EXPECT_EQ(lines, 6);
    EXPECT_FALSE(oldest_first);

    std::string export_path = "x.cbz";
    std::string pages = "9";
    std::string interval = "";
    // With the CBZ format the export path default is "./comic.cbz"; pages and interval go back to
    // "2" and "20".
    EXPECT_EQ(reset_helper_fields_with_message(export_path, pages, interval, Export_Format::CBZ),
              "Reset helper fields to defaults");
    EXPECT_EQ(export_path, "./comic.cbz");
    EXPECT_EQ(pages, "2");
    EXPECT_EQ(interval, "20");
}

// The seven helper fields, by number, as the clear and paste see them.
struct Fields {
    // Fields 0 to 2 live in the state, and fields 3 to 6 are separate strings in the order
    // `clear_selected_field_with_message` takes them.
    Comic_State state = new_initial_state();
    std::string export_path = "./gui_export.pdf";
    std::string pages = "2";
    std::string project_path = "./gui_project.comic.json";
    std::string interval = "20";
    bool dirty = false;

    // Any number outside 0 to 6 reads as a shared static empty string.
    const std::string& text(int field) {
        static const std::string none;
        switch (field) {
            case 0: return state.story_idea;
            case 1: return state.story_genre;
            case 2: return state.target_audience;
            case 3: return export_path;
            case 4: return pages;
            case 5: return project_path;
            case 6: return interval;
            default: return none;
        }
    }
    std::string clear(int field) {
        return clear_selected_field_with_message(field, state, export_path, pages, project_path, interval, dirty);
    }
};

TEST_F(Session_Helpers_Test, ClearingAField) {
    Fields f;
    f.state.story_idea.clear();
    // A field that is already empty is reported as such and leaves the project clean.
    EXPECT_EQ(f.clear(0), "Selected field already empty");
    EXPECT_FALSE(f.dirty);

    EXPECT_EQ(f.clear(3), "Cleared selected field");
    EXPECT_TRUE(f.dirty);
    EXPECT_EQ(f.export_path, "");

    f.dirty = false;
    // Field number 8 matches no field and is answered like an empty one, with `dirty` left
    // untouched.
    EXPECT_EQ(f.clear(8), "Selected field already empty");
    EXPECT_FALSE(f.dirty);
}

}  // namespace
}  // namespace inkloom
