#include "classic/gui/window_jobs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "adapters/deepseek_client.h"
#include "classic/gui/actions.h"
#include "core/script_panels.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/path_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "platform/platform.h"
#include "program/program.h"
#include "classic/gui/keys.h"
#include "classic/gui/widget_rules.h"
#include "gui/actions/job_places.h"
#include "ui/screens.h"

namespace inkloom::classic {

namespace {

constexpr int AUTO_ALL_PASSES = 4;

std::string seconds_since(double started_at, double now) {
    return std::to_string(static_cast<long long>(std::max(0.0, std::floor(now - started_at)))) + " s";
}

std::string pages_text(std::int64_t pages) { return std::to_string(pages) + (pages == 1 ? " page" : " pages"); }

std::string format_name(Export_Format f) { return inkloom::gui::export_format_name(f); }

// The job's attempt as shown: the first until the service is asked again.
std::int64_t shown_attempt(const Classic_Job& job) {
    if (job.kind != Job_Kind::Script) return 1;
    return std::max<std::int64_t>(job.run ? job.run->done.load() : 0, 1);
}

std::int64_t done_count(const Classic_Job& job) {
    return job.run && job.kind != Job_Kind::Script ? job.run->done.load() : 0;
}

// How far the job came, as the refusal and the dialog put it in brackets.
std::string how_far(const Classic_Job& job, double now) {
    switch (job.kind) {
        case Job_Kind::Script:
            if (!job.deepseek) return seconds_since(job.started_at, now);
            return "attempt " + std::to_string(shown_attempt(job)) + " of " + std::to_string(job.attempts) + ", " +
                   seconds_since(job.started_at, now);
        case Job_Kind::Panels: return std::to_string(done_count(job)) + " of " + std::to_string(job.total);
        // A service's panel id may be long: the question ending after it stays in its dialog.
        case Job_Kind::Panel: return fit_text_for_width(job.panel_id, 24, 1) + ", " + seconds_since(job.started_at, now);
        case Job_Kind::Export: return std::to_string(done_count(job)) + " of " + pages_text(job.total);
    }
    return "";
}

// "A script request", "An export", ... as the dialog names the job.
std::string job_noun(const Classic_Job& job) {
    switch (job.kind) {
        case Job_Kind::Script: return job.deepseek ? "A script request" : "A local script";
        case Job_Kind::Panels: return "A panel generation";
        case Job_Kind::Panel: return "A panel generation";
        case Job_Kind::Export: return "An export";
    }
    return "A job";
}

std::string refusal(const Classic_Window& win, double now) {
    std::string noun = job_noun(win.job);
    noun = noun.substr(noun.find(' ') + 1);  // without its article
    noun[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(noun[0])));
    std::string text = noun + " running (" + how_far(win.job, now) + ")";
    if (win.job.project != win.project_serial) text += " for " + win.job.project_file;
    return text + ": wait for it to finish before starting another";
}

void push(Classic_Window& win, const std::string& text) { push_status(win.status_msg, win.action_log, text); }

// Where the user is now: the screen, and the selected field with its text.
Job_Start_Place window_place(Classic_Window& win) {
    return job_start_place(win.controller.active_screen, win.selected_field,
                           selected_field_value(win, win.selected_field));
}

// The job's end may open its result's screen: the user is where the job
// started, with neither the help card nor a question open, and has not
// typed into a field since (the window's fields show on every screen, so
// the selected field alone holds nothing back).
bool end_may_move(Classic_Window& win) {
    return job_end_may_move(win.job.start_place, win.controller.active_screen, win.selected_field,
                            selected_field_value(win, win.selected_field),
                            win.show_help_overlay || win.show_confirm_overlay);
}

std::function<void()> window_wake() { return desktop_platform().wake_frame; }

// What a job gives when its work did not run to its end, made from why (no
// thread could be started, or what the work threw).
using Job_Failure = std::function<Job_Result(const std::string& why)>;

// The work on the window's runner; failed makes its result when no thread
// can be started or the work throws.
void start_run(Classic_Job& job, std::function<Job_Result(Background_Run&)> work, Job_Failure failed) {
    auto result = std::make_shared<Job_Result>();
    job.result = result;
    job.run = start_background_run([result, work = std::move(work)](Background_Run& run) { *result = work(run); },
                                   window_wake(),
                                   [result, failed = std::move(failed)](const std::string& why) {
                                       *result = failed(why);
                                   });
}

// A script job's failure: its status, prefix then why.
Job_Failure script_failure(std::string prefix) {
    return [prefix = std::move(prefix)](const std::string& why) {
        Job_Result r;
        r.script.status = prefix + why;
        return r;
    };
}

// A new job's record for the open project, its work started on the
// runner; its progress goes on the status line.
std::string begin_job(Classic_Window& win, Job_Kind kind, std::function<Job_Result(Background_Run&)> work,
                      Job_Failure failed, double now) {
    Classic_Job& job = win.job;
    job.kind = kind;
    job.start_place = window_place(win);
    start_run(job, std::move(work), std::move(failed));
    job.project = win.project_serial;
    job.project_file = open_project_name(win.project_files);
    job.started_at = now;
    job.seen_attempt = shown_attempt(job);
    job.seen_done = done_count(job);
    job.shown_status = job_progress_text(win, now);
    return job.shown_status;
}

std::string start_script(Classic_Window& win, std::int64_t pages, bool deepseek, double now) {
    Classic_Job& job = win.job;
    if (!deepseek) {
        const std::string idea = win.controller.state.story_idea;
        job.deepseek = false;
        job.attempts = 0;
        const Job_Failure failed = script_failure("Local script failed: ");
        auto work = [idea, pages](Background_Run&) {
            Job_Result r;
            r.script = make_local_script(idea, pages);
            return r;
        };
        return begin_job(win, Job_Kind::Script, work, failed, now);
    }
    const Config cfg = program_procedures().load_config();
    if (cfg.deepseek_api_key.empty()) return std::string(DEEPSEEK_KEY_MISSING);
    Deepseek_Client client = new_deepseek_client();
    if (win.services.script_transport) client.transport = win.services.script_transport;
    job.deepseek = true;
    job.attempts = std::max<std::int64_t>(client.max_retries, 1);
    const Generate_Script_Options opts = script_options_for(win.controller.state, pages);
    const Job_Failure failed = script_failure("DeepSeek script failed: ");
    auto work = [client, cfg, opts, wait = win.services.script_wait](Background_Run& run) {
        Deepseek_Client mine = client;
        // Each attempt is counted for the status line; a stopped job asks no more.
        mine.transport = [&run, send = client.transport](const Config& c, const std::string& request) {
            if (run.stop.load()) {
                Deepseek_Transport_Result stopped;
                stopped.err = new_error(App_Error_Code::Network, "stopped", false);
                return stopped;
            }
            report_background_progress(run, run.done.load() + 1, 0);
            return send(c, request);
        };
        mine.wait = wait ? wait : Deepseek_Wait([&run](std::int64_t ms) {
            background_run_wait(run, std::chrono::milliseconds(ms));
        });
        Job_Result r;
        r.script = make_deepseek_script(mine, cfg, opts);
        return r;
    };
    return begin_job(win, Job_Kind::Script, work, failed, now);
}

std::string start_panels(Classic_Window& win, double now) {
    std::vector<Panel> panels = collect_script_panels(win.controller.state.script);
    win.job.total = static_cast<std::int64_t>(panels.size());
    const Job_Failure failed = [](const std::string& why) {
        Job_Result r;
        r.panels.status = "Local panels failed: " + why;
        return r;
    };
    auto work = [panels = std::move(panels)](Background_Run& run) {
        Job_Result r;
        r.panels = make_local_panels(panels);
        if (r.panels.images) run.done.store(static_cast<std::int64_t>(panels.size()));
        return r;
    };
    return begin_job(win, Job_Kind::Panels, std::move(work), failed, now);
}

std::string start_export(Classic_Window& win, const std::string& path, Export_Format format, double now) {
    const Comic_State& state = win.controller.state;
    Classic_Job& job = win.job;
    job.export_path = path;
    job.export_format = format;
    job.total = static_cast<std::int64_t>(state.page_layouts.size());
    Export_Procedure exporter =
        win.services.exporter ? win.services.exporter : Export_Procedure(program_procedures().export_comic);
    const Job_Failure failed = [](const std::string& why) {
        Job_Result r;
        r.exported = new_error(App_Error_Code::Export, "export failed: " + why, true);
        return r;
    };
    auto work = [exporter, path, layouts = state.page_layouts, images = state.panel_images,
                 opts = export_options_for(state, format)](Background_Run& run) mutable {
        // Pages may end in any order: the count only grows.
        opts.on_page = [&run](std::size_t done, std::size_t) {
            report_background_progress(run, static_cast<std::int64_t>(done), 0);
        };
        Job_Result r;
        r.exported = exporter(path, layouts, images, opts);
        return r;
    };
    return begin_job(win, Job_Kind::Export, std::move(work), failed, now);
}

// A step of Next or Auto-All: the hint's step starts its job, or runs here
// (the layout, or a step that cannot start) and gives its outcome.
struct Chain_Step {
    bool started = false;
    Export_Outcome outcome;  // the start text once started
};

Chain_Step chain_step(Classic_Window& win, double now, bool keep_screen) {
    const Job_Chain& chain = win.job.chain;
    App_Controller& ctl = win.controller;
    const std::string hint = gui_next_hint_with_source(ctl, chain.use_deepseek_script);
    std::string text;
    if (hint == "generate script" || hint == "generate script local") {
        text = start_script(win, chain.script_pages, hint == "generate script", now);
    } else if (hint == "generate panels local") {
        text = start_panels(win, now);
    } else if (hint == "export pdf") {
        text = start_export(win, chain.export_path, chain.export_format, now);
    } else if (hint == "layout auto") {
        // After a job's end the layout keeps the screen the user is on.
        const App_Screen screen = ctl.active_screen;
        text = action_layout_auto(ctl);
        if (keep_screen) ctl.active_screen = screen;
    } else {
        text = "No next action";
    }
    return {job_running(win), {std::move(text), false}};
}

std::string finish_auto_all(Classic_Window& win, Export_Outcome outcome) {
    const bool save = win.job.chain.kind == Job_Chain_Kind::Auto_All_Save;
    win.job.chain = Job_Chain{};
    const bool exported = outcome.exported;
    if (exported) outcome.status = "Auto-all complete: " + outcome.status;
    std::string text = finish_export_attempt(std::move(outcome), win.is_dirty, win.last_export_at);
    if (!save || !exported) return text;
    return save_project_session_with_message(win.project_path, win.controller.state, win.is_dirty,
                                             win.last_autosave_at, win.last_save_at, "Auto-all + saved",
                                             win.project_files);
}

// Auto-All's passes from the one under way: until one starts a job, or all
// four are done.
std::string continue_auto_all(Classic_Window& win, double now, bool keep_screen) {
    Job_Chain& chain = win.job.chain;
    while (chain.pass < AUTO_ALL_PASSES) {
        Chain_Step step = chain_step(win, now, keep_screen);
        if (step.started) return step.outcome.status;
        ++chain.pass;
    }
    return finish_auto_all(win, {"Auto-all could not complete", false});
}

// The chain's first step, at the key or button that started it.
std::string start_chain(Classic_Window& win, Job_Chain_Kind kind, std::int64_t pages, double now) {
    normalize_export_path_field(win.export_path, win.export_format);
    if (job_running(win)) return refusal(win, now);
    win.job.chain = Job_Chain{kind, 0, win.export_path, win.export_format, pages, win.use_deepseek_script};
    if (kind != Job_Chain_Kind::Next) return continue_auto_all(win, now, false);
    Chain_Step step = chain_step(win, now, false);
    if (step.started) return step.outcome.status;
    win.job.chain = Job_Chain{};
    return finish_export_attempt(std::move(step.outcome), win.is_dirty, win.last_export_at);
}

// The result on the project it was started for, with the screen that shows
// it (none for one panel again, or a step that failed); open_screen opens it.
struct Applied {
    Export_Outcome outcome;
    std::optional<App_Screen> shows;
};
Applied apply_result(Classic_Window& win, Job_Result result, bool open_screen) {
    App_Controller& ctl = win.controller;
    Classic_Job& job = win.job;
    switch (job.kind) {
        case Job_Kind::Script: {
            const bool made = result.script.script.has_value();
            if (made) take_script(ctl, std::move(*result.script.script), open_screen);
            return {{std::move(result.script.status), false}, made ? std::optional(App_Screen::Script) : std::nullopt};
        }
        case Job_Kind::Panels: {
            const bool made = result.panels.images.has_value();
            if (made) take_panels(ctl, std::move(*result.panels.images), open_screen);
            return {{std::move(result.panels.status), false}, made ? std::optional(App_Screen::Panels) : std::nullopt};
        }
        case Job_Kind::Panel: {
            std::string status = result.panel.status;
            take_panel(ctl.state, std::move(result.panel));
            return {{std::move(status), false}, std::nullopt};
        }
        case Job_Kind::Export: {
            Export_Outcome outcome = take_export(ctl, job.export_format, std::move(result.exported), open_screen);
            if (outcome.exported) outcome.status += " to " + job.export_path;
            const bool exported = outcome.exported;
            return {std::move(outcome), exported ? std::optional(App_Screen::Export) : std::nullopt};
        }
    }
    return {};
}

// What the status line says of a result that came for a project no longer
// open: nothing of the open one is touched.
std::string elsewhere_text(const Classic_Job& job, const Job_Result& result) {
    const std::string& file = job.project_file;
    switch (job.kind) {
        case Job_Kind::Script: return result.script.status + " for " + file + " (no longer open: not applied)";
        case Job_Kind::Panels: return result.panels.status + " for " + file + " (no longer open: not applied)";
        case Job_Kind::Panel: return result.panel.status + " of " + file + " (no longer open: not applied)";
        case Job_Kind::Export:
            if (is_ok(result.exported)) {
                return "Exported " + format_name(job.export_format) + " of " + file + " to " + job.export_path;
            }
            return "Export of " + file + " failed: " + result.exported.message;
    }
    return "";
}

void take_in_result(Classic_Window& win, Job_Result result, double now) {
    Classic_Job& job = win.job;
    if (job.project != win.project_serial) {
        job.chain = Job_Chain{};
        push(win, elsewhere_text(job, result));
        return;
    }
    const Job_Kind kind = job.kind;
    const bool may_move = end_may_move(win);
    Applied applied = apply_result(win, std::move(result), may_move);
    Export_Outcome& outcome = applied.outcome;
    // Where a result the screen did not move to is, said last so that the
    // status line and the toast show it: "Script ready: press Alt+2 to see
    // it" (a plain digit is also typed into the selected field). Navigation
    // opens each result's screen once the result is in (the Panels screen
    // after a script without characters too), so nothing is made again.
    const auto tell_where = [&] {
        if (applied.shows && win.controller.active_screen != *applied.shows) {
            push(win, result_ready_text(*applied.shows, true));
        }
    };
    switch (job.chain.kind) {
        case Job_Chain_Kind::None: break;
        case Job_Chain_Kind::Next:
            job.chain = Job_Chain{};
            push(win, finish_export_attempt(std::move(outcome), win.is_dirty, win.last_export_at));
            tell_where();
            return;
        case Job_Chain_Kind::Auto_All:
        case Job_Chain_Kind::Auto_All_Save:
            if (outcome.exported) {
                push(win, finish_auto_all(win, std::move(outcome)));
                tell_where();
                return;
            }
            ++job.chain.pass;
            push(win, continue_auto_all(win, now, !may_move));
            return;
    }
    if (kind == Job_Kind::Export) {
        push(win, finish_export_attempt(std::move(outcome), win.is_dirty, win.last_export_at));
    } else {
        // Either way the project changed: a new part, or an error entry.
        push_dirty_status(win.is_dirty, win.status_msg, win.action_log, outcome.status);
    }
    tell_where();
}

}  // namespace

bool job_running(const Classic_Window& win) { return win.job.run != nullptr; }

std::string job_progress_text(const Classic_Window& win, double now) {
    const Classic_Job& job = win.job;
    if (!job.run) return "";
    switch (job.kind) {
        case Job_Kind::Script:
            return std::string(job.deepseek ? "Generating script (" : "Generating local script (") +
                   how_far(job, now) + ")";
        case Job_Kind::Panels: return "Generating panels: " + how_far(job, now);
        case Job_Kind::Panel: return "Generating panel " + job.panel_id + " (" + seconds_since(job.started_at, now) + ")";
        case Job_Kind::Export: {
            const std::int64_t done = done_count(job);
            if (done == 0) {
                return "Exporting " + format_name(job.export_format) + " to " + job.export_path + " (" +
                       pages_text(job.total) + ")";
            }
            return "Exporting " + format_name(job.export_format) + ": " + std::to_string(done) + " of " +
                   pages_text(job.total) + " done";
        }
    }
    return "";
}

std::string job_question(const Classic_Window& win, Pending_Confirm_Action action, double now) {
    if (!job_running(win)) return "";
    std::string what = job_noun(win.job) + " is running (" + how_far(win.job, now) + ")";
    std::string ending;
    switch (action) {
        case Pending_Confirm_Action::Leave_Session: ending = ": quit and stop it?"; break;
        case Pending_Confirm_Action::Reset_Project:
        case Pending_Confirm_Action::Open_Project:
            // A request's result would land nowhere: it is stopped; an
            // export goes on and writes its file.
            ending = std::string(win.job.kind == Job_Kind::Export ? " and will finish" : " and will be stopped") +
                     ": " + pending_action_name(action) + " anyway?";
            break;
        default: return "";
    }
    if (!win.is_dirty) return what + ending;
    what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    return "You have unsaved changes and " + what + ending;
}

std::string start_script_job(Classic_Window& win, std::int64_t pages, double now) {
    if (job_running(win)) return refusal(win, now);
    win.job.chain = Job_Chain{};
    std::string text = start_script(win, pages, win.use_deepseek_script, now);
    // The key's absence marks the project as the step itself would have.
    if (!job_running(win)) win.is_dirty = true;
    return text;
}

std::string start_panels_job(Classic_Window& win, double now) {
    if (win.controller.state.script.pages.empty()) return "Generate script before panels";
    if (job_running(win)) return refusal(win, now);
    win.job.chain = Job_Chain{};
    return start_panels(win, now);
}

std::string start_panel_job(Classic_Window& win, const std::string& panel_id, double now) {
    if (job_running(win)) return refusal(win, now);
    const Panel* panel = find_script_panel(win.controller.state.script, panel_id);
    if (panel == nullptr) return make_panel_again(std::nullopt, panel_id).status;
    Classic_Job& job = win.job;
    job.chain = Job_Chain{};
    job.panel_id = panel_id;
    const Job_Failure failed = [panel_id](const std::string& why) {
        Job_Result r;
        r.panel = Panel_Made{panel_id, std::nullopt, why, "Panel " + panel_id + " generation failed: " + why};
        return r;
    };
    auto work = [copy = *panel, panel_id](Background_Run&) {
        Job_Result r;
        r.panel = make_panel_again(copy, panel_id);
        return r;
    };
    return begin_job(win, Job_Kind::Panel, std::move(work), failed, now);
}

std::string start_export_job(Classic_Window& win, double now) {
    normalize_export_path_field(win.export_path, win.export_format);
    if (job_running(win)) return refusal(win, now);
    const Comic_State& state = win.controller.state;
    if (state.page_layouts.empty() || state.panel_images.empty()) return "Export blocked: generate panels + layout first";
    win.job.chain = Job_Chain{};
    return start_export(win, win.export_path, win.export_format, now);
}

std::string start_next_step(Classic_Window& win, std::int64_t pages, double now) {
    return start_chain(win, Job_Chain_Kind::Next, pages, now);
}

std::string start_auto_all(Classic_Window& win, std::int64_t pages, bool save, double now) {
    return start_chain(win, save ? Job_Chain_Kind::Auto_All_Save : Job_Chain_Kind::Auto_All, pages, now);
}

void job_frame_step(Classic_Window& win, double now) {
    std::erase_if(win.stopped_runs, [](const std::shared_ptr<Background_Run>& run) {
        if (!background_run_finished(*run)) return false;
        join_background_run(*run);
        return true;
    });
    Classic_Job& job = win.job;
    if (!job.run) return;
    if (!background_run_finished(*job.run)) {
        const std::int64_t attempt = shown_attempt(job);
        const std::int64_t done = done_count(job);
        const std::string text = job_progress_text(win, now);
        if (attempt != job.seen_attempt || done != job.seen_done) {
            // Real progress is news for the log and the toast too.
            job.seen_attempt = attempt;
            job.seen_done = done;
            push_quiet_status(win.status_msg, win.action_log, text);
            job.shown_status = text;
        } else if (text != job.shown_status && win.status_msg == job.shown_status) {
            // The clock moved on while the status line still shows the job.
            set_quiet_status(win.status_msg, win.action_log, text);
            job.shown_status = text;
        }
        return;
    }
    join_background_run(*job.run);
    Job_Result result = std::move(*job.result);
    job.run.reset();
    job.result.reset();
    job.shown_status.clear();
    take_in_result(win, std::move(result), now);
}

namespace {

// A script or panel job is stopped on its own (its children end at once,
// nothing it made is taken in, and another job may start at once); an
// export goes on for its own project.
void stop_job_for_replaced_project(Classic_Window& win) {
    Classic_Job& job = win.job;
    if (!job.run || job.kind == Job_Kind::Export) return;
    ask_background_run_to_stop(*job.run);
    win.stopped_runs.push_back(std::move(job.run));
    job.run.reset();
    job.result.reset();
    job.shown_status.clear();
    job.chain = Job_Chain{};
}

}  // namespace

std::string note_project_replaced(Classic_Window& win) {
    std::string stopped;
    if (job_running(win) && win.job.kind != Job_Kind::Export) {
        std::string noun = job_noun(win.job);
        noun[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(noun[0])));
        stopped = "; stopped " + noun + " for " + win.job.project_file;
    }
    stop_job_for_replaced_project(win);
    ++win.project_serial;
    return stopped;
}

void end_jobs(Classic_Window& win) {
    Classic_Job& job = win.job;
    job.chain = Job_Chain{};
    // The program is ending: every wait on a child ends at once and no new
    // child starts, whatever thread waits.
    if (job.run) stop_background_run(*job.run);
    job.run.reset();
    job.result.reset();
    for (const std::shared_ptr<Background_Run>& run : win.stopped_runs) stop_background_run(*run);
    win.stopped_runs.clear();
}

std::int64_t job_progress_mark(const Classic_Window& win) {
    if (!job_running(win)) return -1;
    return shown_attempt(win.job) * 1000000 + done_count(win.job);
}

}  // namespace inkloom::classic
