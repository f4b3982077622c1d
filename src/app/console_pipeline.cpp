/*
 * Runs the console's pipeline commands: script and panel generation (online or local), automatic
 * layout, export, the quick local one-shots, and auto and auto all, which follow the next-action
 * hint. run_pipeline_command tries each parser in a fixed order and the first claim wins; a line
 * no parser claims gives nothing, leaving it to other commands. Each command updates the
 * controller's state (workflow step, progress, error message) and active screen, and returns a
 * Console_Command_Result with its output, its error, the panel folders it made and whether it
 * saved. auto and auto all feed the hint's command back through run_tui_command.
 */
#include "app/console_pipeline.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/deepseek_client.h"
#include "adapters/export.h"
#include "adapters/offline_builders.h"
#include "adapters/storage.h"
#include "app/console_commands.h"
#include "app/console_hint.h"
#include "app/console_panel_folders.h"
#include "app/console_parsers.h"
#include "app/console_quick_local.h"
#include "app/console_reports.h"
#include "core/dispose.h"
#include "core/layout.h"
#include "core/script_panels.h"
#include "core/workflow.h"
#include "program/program.h"
#include "shared/config.h"
#include "shared/visible_controls.h"
#include "shared/words.h"
#include "ui/controller.h"
#include "ui/screens.h"

namespace inkloom {

namespace {

// Progress percentages shown while a generation step runs and once it is done.
constexpr float SCRIPT_PROGRESS = 25.0f;
constexpr float PANEL_PROGRESS = 35.0f;
constexpr float DONE_PROGRESS = 100.0f;
// Caps how many hint steps auto all follows before it gives up.
constexpr int AUTO_ALL_MAX_PASSES = 6;
constexpr std::string_view HINT_PREFIX = "next: ";
constexpr std::string_view EXPORT_HINT_PREFIX = "next: export ";

// A successful result: the output with an ok error and no folders.
Console_Command_Result answer(std::string output) { return {false, std::move(output), ok()}; }

Console_Command_Result failure(App_Error error) { return {false, "", std::move(error)}; }

// Records the step, shows its screen and marks the project as generating.
void enter_generation_step(App_Controller& controller, Workflow_Step step, float progress) {
    // The step goes through core::set_workflow_step; the screen then follows from that step.
    core::set_workflow_step(controller.state, step);
    controller.active_screen = screen_from_workflow(step);
    controller.state.workflow.is_generating = true;
    controller.state.workflow.generation_progress = progress;
}

// Records the step the stored result leads to and clears the generating state.
void finish_generation_step(App_Controller& controller, Workflow_Step step, App_Screen screen) {
    core::set_workflow_step(controller.state, step);
    controller.active_screen = screen;
    Workflow_State& workflow = controller.state.workflow;
    workflow.is_generating = false;
    workflow.generation_progress = DONE_PROGRESS;
    workflow.error_message.clear();
}

void adopt_script(Comic_State& state, Comic_Script script) {
    // The old script is disposed before the new one moves in; the characters are copied, so later
    // edits to one list do not change the other.
    dispose_script(state.script);
    state.script = std::move(script);
    // The console keeps the project's characters equal to the script's.
    state.characters = state.script.characters;
}

Console_Command_Result run_generate_script_local(App_Controller& controller, std::int64_t pages) {
    // The local builder returns a script directly, so this command has no failure path.
    enter_generation_step(controller, Workflow_Step::Generating_Script, SCRIPT_PROGRESS);
    adopt_script(controller.state, build_local_script(controller.state.story_idea, pages));
    finish_generation_step(controller, Workflow_Step::Script_Review, App_Screen::Script);
    return answer("local script generated (" + std::to_string(pages) + " pages)");
}

Console_Command_Result run_generate_script(App_Controller& controller, std::int64_t pages) {
    // On failure the step is set straight back to Story_Input and the story screen shown; the
    // error message stays in the workflow for display while the old script is kept.
    const Config cfg = program_procedures().load_config();
    enter_generation_step(controller, Workflow_Step::Generating_Script, SCRIPT_PROGRESS);
    Comic_State& state = controller.state;
    Result<Comic_Script> script = generate_comic_script_stub(cfg, script_options_for(state, pages));
    if (!script.is_ok()) {
        state.workflow.is_generating = false;
        state.workflow.error_message = script.error.message;
        state.workflow.current_step = Workflow_Step::Story_Input;
        controller.active_screen = App_Screen::Story;
        return failure(std::move(script.error));
    }
    adopt_script(state, std::move(script.value));
    finish_generation_step(controller, Workflow_Step::Script_Review, App_Screen::Script);
    // The count asked for, whatever the service returned.
    return answer("script generated (" + std::to_string(pages) + " pages)");
}

// The panels of one page (page above 0) or of the whole script.
std::vector<Panel> panels_to_generate(const Comic_Script& script, std::int64_t page) {
    // Page 0 or below means every page of the script.
    return page > 0 ? collect_script_panels_for_page(script, page) : collect_script_panels(script);
}

// Stores a run's images. A run over every page replaces the whole map; a
// run over one page replaces only that page's entries, so the images of the
// other pages survive.
void store_panel_images(Comic_State& state, const std::vector<Panel>& generated, std::int64_t page,
                        Panel_Map<Panel_Image> images) {
    if (page <= 0) {
        state.panel_images = std::move(images);
        return;
    }
    // Erasing first means a panel of the page that the run gave no image loses its old one.
    // Traced: page 2 has panels a and b and the builder returns only a, so b's image goes, a's is
    // replaced and other pages keep theirs.
    for (const Panel& panel : generated) state.panel_images.erase(panel.panel_id);
    for (auto& [panel_id, image] : images) state.panel_images[panel_id] = std::move(image);
}

// What the online and the local panel commands share around the builder
// that makes the images.
template <typename Builder>
Console_Command_Result run_panel_step(App_Controller& controller, std::int64_t page, const char* label,
                                      Builder&& build) {
    const std::vector<Panel> panels = panels_to_generate(controller.state.script, page);
    // An empty panel list fails before the generating state is entered, so the workflow is
    // untouched.
    if (panels.empty()) return failure(validation_error("no script panels available"));

    enter_generation_step(controller, Workflow_Step::Generating_Panels, PANEL_PROGRESS);
    Result<Panel_Map<Panel_Image>> images = build(panels);
    if (!images.is_ok()) {
        // A partial set of images is not kept; the old images stay.
        controller.state.workflow.is_generating = false;
        controller.state.workflow.error_message = images.error.message;
        return failure(std::move(images.error));
    }
    // Counted before the map moves into the state.
    const std::size_t count = images.value.size();
    store_panel_images(controller.state, panels, page, std::move(images.value));
    finish_generation_step(controller, Workflow_Step::Layout, App_Screen::Layout);

    // Output example: "local panel images generated for page 2 (3)".
    std::string out = label;
    if (page > 0) out += " for page " + std::to_string(page);
    out += " (" + std::to_string(count) + ")";
    return answer(std::move(out));
}

Console_Command_Result run_generate_panels_local(App_Controller& controller, std::int64_t page) {
    // The builder callback fills made, and the folders are attached even when the step fails, so
    // the session can still tidy them.
    std::vector<std::string> made;
    Console_Command_Result result = run_panel_step(
        controller, page, "local panel images generated",
        [&](const std::vector<Panel>& panels) { return build_console_panel_images(panels, made); });
    result.panel_folders = std::move(made);
    return result;
}

Console_Command_Result run_generate_panels(App_Controller& controller, std::int64_t page) {
    const Config cfg = program_procedures().load_config();
    // The online builder makes no local folders, so its result carries none.
    return run_panel_step(controller, page, "panel images generated", [&](const std::vector<Panel>& panels) {
        const Comic_State& state = controller.state;
        // The image layer leaves genre and audience out where the build's prompts take neither.
        return program_procedures().generate_panel_images(cfg, panels, state.characters, state.art_style,
                                                          state.project.project_id, state.story_genre,
                                                          state.target_audience);
    });
}

Console_Command_Result run_layout_auto(App_Controller& controller) {
    // Layout covers every script panel, not one page; the old layouts are disposed before being
    // replaced.
    Comic_State& state = controller.state;
    const std::vector<Panel> panels = collect_script_panels(state.script);
    if (panels.empty()) return failure(validation_error("no script panels available"));
    dispose_page_layouts(state.page_layouts);
    state.page_layouts = auto_layout_pages(panels, state.page_size, state.story_genre, "");
    state.workflow.current_step = Workflow_Step::Layout;
    controller.active_screen = App_Screen::Layout;
    return answer("layout generated (" + std::to_string(state.page_layouts.size()) + " pages)");
}

Console_Command_Result run_export(App_Controller& controller, Export_Format format, const std::string& path) {
    Comic_State& state = controller.state;
    // On failure only the error message changes; the export format, screen and step move on only
    // after a successful export.
    App_Error err = program_procedures().export_comic(path, state.page_layouts, state.panel_images,
                                                      export_options_for(state, format));
    if (!is_ok(err)) {
        state.workflow.error_message = err.message;
        return failure(std::move(err));
    }
    state.export_format = format;
    controller.active_screen = App_Screen::Export;
    state.workflow.current_step = Workflow_Step::Complete;
    state.workflow.error_message.clear();
    return answer("exported " + visible_controls(path));
}

// The result, carrying the panel folders made on the way.
Console_Command_Result with_folders(Console_Command_Result result, std::vector<std::string> made) {
    result.panel_folders = std::move(made);
    return result;
}

Console_Command_Result run_quick_local(App_Controller& controller, const Console_Args& args,
                                       const std::string& label) {
    std::vector<std::string> made;
    App_Error err = run_quick_local_pipeline(controller, args.format, args.path, args.pages, made);
    if (!is_ok(err)) return with_folders(failure(std::move(err)), std::move(made));
    return with_folders(
        answer(label + " exported " + visible_controls(args.path) + " (" + std::to_string(args.pages) + " pages)"),
        std::move(made));
}

Console_Command_Result run_quick_local_all(App_Controller& controller, const Console_Args& args) {
    std::vector<std::string> made;
    // The save runs only after a successful export.
    App_Error err = run_quick_local_pipeline(controller, args.format, args.path, args.pages, made);
    if (!is_ok(err)) return with_folders(failure(std::move(err)), std::move(made));
    // Saved after the export: a failed save keeps the exported file.
    err = save_project(args.project_path, controller.state);
    if (!is_ok(err)) return with_folders(failure(std::move(err)), std::move(made));
    Console_Command_Result saved =
        answer("quick local all saved " + visible_controls(args.project_path) + " and exported " +
               visible_controls(args.path) + " (" + std::to_string(args.pages) + " pages)");
    // Marked saved only once the save succeeds, so the tidy keeps the folders this saved project
    // names.
    saved.saved = true;
    return with_folders(std::move(saved), std::move(made));
}

// The hint's command (what follows "next: ", trimmed), or nothing when the
// hint lacks the prefix.
std::optional<std::string> hint_command(std::string_view hint) {
    // For example "next: layout auto" gives "layout auto"; a hint without the prefix gives
    // nothing.
    if (!has_prefix(hint, HINT_PREFIX)) return std::nullopt;
    return std::string(trim_space(hint.substr(HINT_PREFIX.size())));
}

// The commands that auto and auto all run are pipeline commands, which never
// touch the console's job id; they get an id of their own.
Console_Command_Result run_console_command(App_Controller& controller, std::string_view command) {
    // The id lives only for this call and is thrown away.
    std::int64_t last_job_id = 0;
    return run_tui_command(controller, command, last_job_id);
}

// Runs one hint step. Output example: "auto ran: layout auto" then, on the next line, the inner
// command's output when it has any.
Console_Command_Result run_auto(App_Controller& controller) {
    const std::optional<std::string> next = hint_command(next_action_hint(controller));
    if (!next) return failure(validation_error("auto failed: invalid next hint"));
    Console_Command_Result inner = run_console_command(controller, *next);
    if (!is_ok(inner.error)) return with_folders(failure(std::move(inner.error)), std::move(inner.panel_folders));
    if (inner.output.empty()) return with_folders(answer("auto ran: " + *next), std::move(inner.panel_folders));
    return with_folders(answer("auto ran: " + *next + "\n" + inner.output), std::move(inner.panel_folders));
}

Console_Command_Result run_auto_all(App_Controller& controller, Export_Format format, const std::string& path) {
    // The folders of every step's generation.
    std::vector<std::string> made;
    // Each pass reads a fresh hint, since the last command moved the workflow on; reaching the
    // export hint ends the loop, and six passes without it fail.
    for (int pass = 0; pass < AUTO_ALL_MAX_PASSES; ++pass) {
        const std::string_view hint = next_action_hint(controller);
        if (has_prefix(hint, EXPORT_HINT_PREFIX)) {
            // The format and path asked for, not the hint's own.
            const std::string command = std::string("export ") + export_format_name(format) + " " + path;
            Console_Command_Result inner = run_console_command(controller, command);
            if (!is_ok(inner.error)) return with_folders(failure(std::move(inner.error)), std::move(made));
            return with_folders(answer("auto all exported " + visible_controls(path)), std::move(made));
        }
        const std::optional<std::string> next = hint_command(hint);
        if (!next) {
            return with_folders(failure(validation_error("auto all failed: invalid next hint")), std::move(made));
        }
        Console_Command_Result inner = run_console_command(controller, *next);
        // Folders are taken before the error check, so a failed step's folders still reach the
        // tidy.
        made.insert(made.end(), inner.panel_folders.begin(), inner.panel_folders.end());
        if (!is_ok(inner.error)) return with_folders(failure(std::move(inner.error)), std::move(made));
    }
    return with_folders(failure(validation_error("auto all exceeded step limit")), std::move(made));
}

// A parser's answer: nothing when it did not claim the line, its error when
// it claimed the line with one, else the command run with its values.
template <typename Run>
std::optional<Console_Command_Result> when_claimed(const Console_Args& args, Run&& run) {
    // Not claimed gives nothing, so run_pipeline_command moves on to its next test.
    if (!args.matched) return std::nullopt;
    if (!is_ok(args.error)) return failure(args.error);
    return run(args);
}

}  // namespace

// Order matters only where claims could overlap: each local form is tested before its online form,
// and export comes last. "auto" must be the exact, untrimmed line, while "layout auto" is compared
// after trimming.
std::optional<Console_Command_Result> run_pipeline_command(App_Controller& controller, std::string_view line) {
    if (auto r = when_claimed(parse_auto_all_local_command(line),
                              [&](const Console_Args& a) { return run_quick_local(controller, a, "auto all local"); })) {
        return r;
    }
    if (auto r = when_claimed(parse_auto_all_command(line),
                              [&](const Console_Args& a) { return run_auto_all(controller, a.format, a.path); })) {
        return r;
    }
    if (line == "auto") return run_auto(controller);
    if (auto r = when_claimed(parse_generate_script_local_pages(line), [&](const Console_Args& a) {
            return run_generate_script_local(controller, a.pages);
        })) {
        return r;
    }
    if (auto r = when_claimed(parse_generate_script_pages(line),
                              [&](const Console_Args& a) { return run_generate_script(controller, a.pages); })) {
        return r;
    }
    if (auto r = when_claimed(parse_generate_panels_local_page(line), [&](const Console_Args& a) {
            return run_generate_panels_local(controller, a.page);
        })) {
        return r;
    }
    if (auto r = when_claimed(parse_generate_panels_page(line),
                              [&](const Console_Args& a) { return run_generate_panels(controller, a.page); })) {
        return r;
    }
    if (trim_space(line) == "layout auto") return run_layout_auto(controller);
    if (auto r = when_claimed(parse_quick_local_all_command(line),
                              [&](const Console_Args& a) { return run_quick_local_all(controller, a); })) {
        return r;
    }
    if (auto r = when_claimed(parse_quick_local_command(line),
                              [&](const Console_Args& a) { return run_quick_local(controller, a, "quick local"); })) {
        return r;
    }
    if (auto r = when_claimed(parse_export_command(line),
                              [&](const Console_Args& a) { return run_export(controller, a.format, a.path); })) {
        return r;
    }
    return std::nullopt;
}

}  // namespace inkloom
