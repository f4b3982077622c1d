/*
 * Interprets one console command text against an App_Controller and returns its output, its error
 * and whether the console should end. run_tui_command tests the text in a fixed order: exact
 * report words, then the pipeline commands, then job and quit words, then commands whose argument
 * follows a leading word. The helpers shape each result so a success carries output and a failure
 * only an error, both with quit false. last_job_id ties calls together: start records its job, new
 * clears it, and done, cancel and fail act only while it is positive.
 */
#include "app/console_commands.h"

#include <optional>
#include <utility>

#include "adapters/storage.h"
#include "app/console_hint.h"
#include "app/console_names.h"
#include "app/console_pipeline.h"
#include "app/console_reports.h"
#include "core/dispose.h"
#include "core/state.h"
#include "shared/integer_word.h"
#include "shared/visible_controls.h"
#include "shared/words.h"
#include "ui/navigation.h"
#include "ui/screens.h"
#include "ui/views.h"

namespace inkloom {

namespace {

// Success with output; quit stays false, so only the quit words end the console.
Console_Command_Result answer(std::string output) { return {false, std::move(output), ok()}; }

Console_Command_Result failure(App_Error error) { return {false, "", std::move(error)}; }

Console_Command_Result refuse(std::string message) { return failure(validation_error(std::move(message))); }

// The argument after a leading word (which includes its final space), trimmed;
// nothing when the text does not begin with the word.
std::optional<std::string> argument_after(std::string_view input, std::string_view leading_word) {
    // The leading word ends in a space, so a bare "goto" does not match and reaches "unknown
    // command"; "set idea   a dragon" gives "a dragon" after trimming.
    if (!has_prefix(input, leading_word)) return std::nullopt;
    return std::string(trim_space(input.substr(leading_word.size())));
}

Console_Command_Result run_goto(App_Controller& controller, const std::string& name) {
    const Name_Lookup<App_Screen> screen = screen_from_name(name);
    if (!screen.found) return refuse("unknown screen");
    // navigate_to_screen may still refuse a known screen; its error is passed through unchanged.
    App_Error err = navigate_to_screen(controller, screen.value);
    if (!is_ok(err)) return failure(std::move(err));
    return answer("screen: " + screen_name(screen.value));
}

Console_Command_Result run_step(App_Controller& controller, const std::string& name) {
    const Name_Lookup<Workflow_Step> step = workflow_from_name(name);
    if (!step.found) return refuse("unknown workflow step");
    App_Error err = ui::set_workflow_step(controller, step.value);
    if (!is_ok(err)) return failure(std::move(err));
    return answer("step: " + step_name(step.value));
}

Console_Command_Result run_new(App_Controller& controller, std::int64_t& last_job_id) {
    // The old state is disposed before the fresh one replaces it; the controller's job list is
    // left as it is.
    dispose_state(controller.state);
    controller.state = new_initial_state();
    // The screen follows the new project's workflow step so the view matches the fresh project.
    controller.active_screen = screen_from_workflow(controller.state.workflow.current_step);
    // Clearing the id makes done, cancel and fail refuse until start runs again.
    last_job_id = 0;
    return answer("new project initialized");
}

Console_Command_Result run_save(App_Controller& controller, const std::string& path) {
    App_Error err = save_project(path, controller.state);
    if (!is_ok(err)) return failure(std::move(err));
    Console_Command_Result saved = answer("saved to " + visible_controls(path));
    saved.saved = true;
    return saved;
}

Console_Command_Result run_open(App_Controller& controller, const std::string& path) {
    Stored_Ids renamed;
    Result<Comic_State> loaded = load_project(path, nullptr, &renamed);
    // A failed read returns before anything is disposed, leaving the current project in place.
    if (!loaded.is_ok()) return failure(std::move(loaded.error));
    dispose_state(controller.state);
    controller.state = std::move(loaded.value);
    controller.active_screen = screen_from_workflow(controller.state.workflow.current_step);
    // Ids that the open renamed are named, one line each.
    return answer("loaded from " + visible_controls(path) + renamed_ids_notice(renamed, "\n"));
}

Console_Command_Result run_start(App_Controller& controller, const std::string& name, std::int64_t& last_job_id) {
    const Name_Lookup<Job_Type> type = job_type_from_name(name);
    if (!type.found) return refuse("unknown job type");
    // Every console job gets the label "job"; the result of marking it running is ignored, and its
    // id becomes the one done, cancel and fail act on.
    const std::int64_t id = start_background_job(controller, type.value, "job");
    (void)mark_job_running(controller.jobs, id);
    last_job_id = id;
    return answer("started job " + std::to_string(id));
}

Console_Command_Result run_progress(App_Controller& controller, const std::string& word) {
    const std::optional<std::int64_t> value = read_integer_word(word);
    if (!value) return refuse("invalid progress");
    // Bounds are inclusive: "100" is accepted, "101" and "-1" are refused, and a word that is no
    // integer is refused before this check.
    if (*value < 0 || *value > 100) return refuse("progress must be 0..100");
    set_generation_progress(controller, static_cast<float>(*value));
    controller.state.workflow.is_generating = true;
    return answer("progress set to " + std::to_string(*value));
}

Console_Command_Result run_done(App_Controller& controller, std::int64_t last_job_id) {
    // Zero means no job was started since the console began or since new; the check runs before
    // the job list is touched.
    if (last_job_id <= 0) return refuse("no active job");
    App_Error err = finish_background_job(controller, last_job_id, "");
    if (!is_ok(err)) return failure(std::move(err));
    return answer("job marked done");
}

Console_Command_Result run_cancel(App_Controller& controller, std::int64_t last_job_id) {
    if (last_job_id <= 0) return refuse("no active job");
    App_Error err = cancel_background_job(controller, last_job_id);
    if (!is_ok(err)) return failure(std::move(err));
    return answer("job cancelled");
}

// An empty message is passed on as "job failed".
Console_Command_Result run_fail(App_Controller& controller, const std::string& text, std::int64_t last_job_id) {
    if (last_job_id <= 0) return refuse("no active job");
    // The failure record that comes back is the outcome asked for, not an
    // error of this command.
    (void)finish_background_job(controller, last_job_id, text.empty() ? std::string("job failed") : text);
    return answer("job marked failed");
}

}  // namespace

std::string tui_help_text() {
    return "TUI commands: help|h, status|s, doctor|?, ready|r, next|n, plan|p, auto|x, auto all <pdf|png|cbz> "
           "<path>, auto all local <pdf|png|cbz> <path> [pages], new, set idea <text>, set genre <text>, set "
           "audience <text>, generate script [pages], generate script local [pages], generate panels [page <n>], "
           "generate panels local [page <n>], layout auto, export <pdf|png|cbz> <path>, quick local "
           "<pdf|png|cbz> <path> [pages], quick local all <project_path> <pdf|png|cbz> <export_path> [pages], "
           "goto <screen> (or 1..8), step <workflow>, save|saveas <path>, load|open <path>, start "
           "<script|character|panel|export>, progress <0-100>, done|d, fail <message>, cancel|c, quit|q";
}

Console_Command_Result run_tui_command(App_Controller& controller, std::string_view input,
                                       std::int64_t& last_job_id) {
    // These tests compare the whole text, so they rely on the caller having trimmed it and
    // expanded aliases; "status " with a trailing space would not match.
    if (input == "help") return answer(tui_help_text());
    if (input == "status") return answer(render_app_to_string(controller));
    if (input == "doctor") return answer(build_doctor_report());
    if (input == "ready") return answer(build_ready_report(controller));
    if (input == "next") return answer(next_action_hint(controller));
    if (input == "plan") return answer(plan_report(controller));

    // The pipeline commands (auto all local, auto all, auto, generate ...,
    // layout auto, quick local ..., export ...). None of them claims a text
    // that a test between here and "set idea " would take, so asking once,
    // here, keeps the order of the chain.
    if (std::optional<Console_Command_Result> pipeline = run_pipeline_command(controller, input)) {
        // A failure, too, carries the panel folders made on the way.
        if (!is_ok(pipeline->error)) pipeline->output.clear();
        // A pipeline command never ends the console, whatever its result said.
        pipeline->quit = false;
        return std::move(*pipeline);
    }

    if (input == "done") return run_done(controller, last_job_id);
    if (input == "cancel") return run_cancel(controller, last_job_id);
    // "exit" is accepted as well as "quit", though the help text lists only quit|q.
    if (input == "quit" || input == "exit") return {true, "exiting tui", ok()};
    if (auto name = argument_after(input, "goto ")) return run_goto(controller, *name);
    if (auto name = argument_after(input, "step ")) return run_step(controller, *name);
    // Only "new" trims again, so it matches with surrounding spaces even when the caller did not
    // trim.
    if (trim_space(input) == "new") return run_new(controller, last_job_id);

    // Story fields take the trimmed rest of the line as is, with no further checks.
    if (auto idea = argument_after(input, "set idea ")) {
        controller.state.story_idea = std::move(*idea);
        return answer("story idea updated");
    }
    if (auto genre = argument_after(input, "set genre ")) {
        controller.state.story_genre = std::move(*genre);
        return answer("story genre updated");
    }
    if (auto audience = argument_after(input, "set audience ")) {
        controller.state.target_audience = std::move(*audience);
        return answer("target audience updated");
    }
    // saveas and save share run_save, as open and load share run_open.
    if (auto path = argument_after(input, "saveas ")) return run_save(controller, *path);
    if (auto path = argument_after(input, "save ")) return run_save(controller, *path);
    if (auto path = argument_after(input, "open ")) return run_open(controller, *path);
    if (auto path = argument_after(input, "load ")) return run_open(controller, *path);
    if (auto name = argument_after(input, "start ")) return run_start(controller, *name, last_job_id);
    if (auto word = argument_after(input, "progress ")) return run_progress(controller, *word);
    if (auto text = argument_after(input, "fail ")) return run_fail(controller, *text, last_job_id);
    // Anything left over, including a command word given without its argument, is refused.
    return refuse("unknown command");
}

}  // namespace inkloom
