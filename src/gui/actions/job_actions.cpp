#include "gui/actions/job_actions.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "adapters/deepseek_client.h"
#include "adapters/fal_generation.h"
#include "gui/actions/app_actions.h"
#include "gui/actions/character_actions.h"
#include "gui/actions/export_job.h"
#include "gui/actions/local_helpers.h"
#include "gui/actions/pipeline_actions.h"
#include "gui/actions/service_jobs.h"
#include "gui/actions/session_helpers.h"
#include "gui/actions/unsaved_work.h"
#include "gui/images/texture_cache.h"
#include "gui/runtime/panel_editor.h"
#include "platform/platform.h"
#include "shared/config.h"

namespace inkloom {

namespace {

constexpr std::int64_t IMAGE_QUEUE_CAPACITY = 2;

// The script client the window's jobs use: the real one, with what a test put in.
Deepseek_Client window_script_client(const Service_Clients& services) {
    Deepseek_Client client = new_deepseek_client();
    if (services.script_transport) client.transport = services.script_transport;
    if (services.script_wait) client.wait = services.script_wait;
    if (services.script_clock) client.clock = services.script_clock;
    return client;
}

// The image client, on a queue of the job's own.
Fal_Client window_image_client(const Service_Clients& services, Fal_Generation_Queue* queue) {
    Fal_Client client = new_fal_client(queue);
    if (services.image_transport) client.transport = services.image_transport;
    if (services.image_wait) client.sleep = services.image_wait;
    return client;
}

// The job's count of images done, as an image step reports it.
Panel_Progress progress_of(Background_Run& run) {
    return [&run](std::int64_t done, std::int64_t total) { report_background_progress(run, done, total); };
}

// A job of this kind, with the chain it goes on with.
Service_Job new_job(Service_Job_Kind kind, Job_Chain chain) {
    Service_Job job;
    job.kind = kind;
    job.next_step = chain.next_step;
    job.auto_all_passes = chain.auto_all_passes;
    return job;
}

// The refusal of a running job that changes the same part, or "".
std::string conflict_text(const GUI_App_State& app, Service_Job_Kind kind) {
    const Service_Job* running = conflicting_service_job(app, kind);
    return running ? service_job_refusal(*running) : std::string();
}

std::string start_script_job(GUI_App_State& app, std::int64_t pages, Job_Chain chain) {
    if (load_config().deepseek_api_key.empty()) return "DeepSeek key missing (set DEEPSEEK_API_KEY)";
    if (std::string refusal = conflict_text(app, Service_Job_Kind::Script); !refusal.empty()) return refusal;
    // Text typed and not yet written goes into its own item first, as a save
    // does: the job starts from the project as the user sees it. The write
    // changed the project whatever the request's end, so the status line
    // says so before the request's progress.
    push_status_if_nonempty(app.status_msg, app.action_log, write_pending_typed_text(app));
    Service_Job job = new_job(Service_Job_Kind::Script, chain);
    job.script_pages = pages;
    const Deepseek_Client client = window_script_client(app.services);
    job.total = std::max<std::int64_t>(client.max_retries, 1);
    const std::int64_t attempts = job.total;
    return start_service_job(app, std::move(job), [client, pages, attempts](App_Controller& copy, Background_Run& run,
                                                                            bool* changed) {
        // Each attempt is told before it is sent.
        Deepseek_Client counted = client;
        std::int64_t made = 0;
        counted.transport = [&run, &made, attempts, inner = client.transport](const Config& cfg,
                                                                               const std::string& request) {
            report_background_progress(run, ++made, attempts);
            return inner(cfg, request);
        };
        return action_generate_deepseek_script(copy, pages, counted, changed);
    });
}

std::string start_panels_job(GUI_App_State& app, Job_Chain chain) {
    const Comic_State& state = app.controller.state;
    if (state.script.pages.empty()) return "Generate script before panels";
    if (load_config().fal_api_key.empty()) return "FAL_API_KEY not set";
    if (std::string refusal = conflict_text(app, Service_Job_Kind::Panels); !refusal.empty()) return refusal;
    Service_Job job = new_job(Service_Job_Kind::Panels, chain);
    job.total = count_script_panels(state.script);
    return start_service_job(app, std::move(job), [services = app.services](App_Controller& copy,
                                                                            Background_Run& run, bool* changed) {
        Fal_Generation_Queue queue = new_fal_queue(IMAGE_QUEUE_CAPACITY);
        return run_panels_action(copy, window_image_client(services, &queue), progress_of(run), changed);
    });
}

// The status text of a chain step that was refused at once: auto-all goes
// on with its next pass, the next step marks the project as its attempt did.
std::string refused_step(GUI_App_State& app, std::string text, Job_Chain chain, std::int64_t pages) {
    if (chain.next_step || chain.auto_all_passes >= 0) app.is_dirty = true;
    if (chain.auto_all_passes >= 0) return continue_auto_all(app, chain.auto_all_passes, pages, chain.keep_screen);
    return text;
}

// The job's panel images taken panel by panel into the open project: a
// panel the job gave a new image (or took its image from) gets it only
// while the project still holds the image the job started from; a panel
// whose image the user changed meanwhile (an editor commit, say) keeps the
// user's. The ids of the panels kept.
std::vector<std::string> take_panel_images(GUI_App_State& app, const Panel_Map<Panel_Image>& before,
                                           Panel_Map<Panel_Image>& made) {
    Panel_Map<Panel_Image>& images = app.controller.state.panel_images;
    const auto same = [](const Panel_Map<Panel_Image>& map, const std::string& id, const Panel_Image* image) {
        const auto found = map.find(id);
        return found == map.end() ? image == nullptr : image != nullptr && found->second == *image;
    };
    const auto image_in = [](const Panel_Map<Panel_Image>& map, const std::string& id) -> const Panel_Image* {
        const auto found = map.find(id);
        return found == map.end() ? nullptr : &found->second;
    };
    std::vector<std::string> ids;
    for (const auto& [id, image] : before) ids.push_back(id);
    for (const auto& [id, image] : made) {
        if (!before.contains(id)) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> kept;
    for (const std::string& id : ids) {
        const Panel_Image* was = image_in(before, id);
        Panel_Image* now = made.contains(id) ? &made.at(id) : nullptr;
        if (same(before, id, now)) continue;  // the job left this panel as it was
        if (!same(images, id, was)) {
            kept.push_back(id);
            continue;
        }
        evict_panel_texture(app.panel_textures, id);
        if (now) {
            images[id] = std::move(*now);
        } else {
            images.erase(id);
        }
    }
    return kept;
}

// "; kept the image you changed meanwhile: p2" (several: "images ...").
std::string kept_text(const std::vector<std::string>& kept) {
    if (kept.empty()) return "";
    std::string ids;
    for (const std::string& id : kept) ids += (ids.empty() ? "" : ", ") + id;
    return std::string("; kept the ") + (kept.size() == 1 ? "image" : "images") + " you changed meanwhile: " + ids;
}

// The user changed the script or the characters since the script job
// started: a saved edit, a parse, or a description or prompt still being typed.
bool script_changed_meanwhile(const GUI_App_State& app, const Job_Baseline& before) {
    const Comic_State& state = app.controller.state;
    return state.script != before.script || state.characters != before.characters ||
           character_description_pending(app) || panel_prompt_pending(app);
}

// A new script would meet the user's work: the script or the characters
// changed meanwhile, or the panel editor holds strokes, paint or an
// adjustment not yet committed (an image the new script may have no panel for).
bool script_meets_user_work(const GUI_App_State& app, const Job_Baseline& before) {
    return script_changed_meanwhile(app, before) || editor_has_unsaved_edit(app.editor);
}

// The new script and its characters in place of the open project's; an
// open description edit (its typed text too) belonged to the old script,
// and a panel editor open on a panel the new script does not have is
// closed, so that no image is ever saved under such a panel. Returns what
// the status line adds of the editor ("; closed the panel editor: the new
// script has no panel p3"), or "".
std::string take_script(GUI_App_State& app, Comic_State& made) {
    Comic_State& state = app.controller.state;
    const bool new_script = state.script != made.script;
    state.script = std::move(made.script);
    state.characters = std::move(made.characters);
    state.workflow.current_step = made.workflow.current_step;
    if (new_script) close_description_edits(app);
    if (!app.editor.active || find_script_panel(state.script, app.editor.panel_id)) return "";
    const std::string panel_id = app.editor.panel_id;
    editor_close(app);
    return "; closed the panel editor: the new script has no panel " + panel_id;
}

// The result of an ended job taken into the open project, which is the one
// it was started for: only the part the job changes, and of it only what is
// still as it was at the job's start. Returns what the status line adds.
std::string apply_service_result(GUI_App_State& app, const Service_Job& job, Service_Result& result) {
    Comic_State& state = app.controller.state;
    Comic_State& made = result.project.state;
    switch (job.kind) {
        case Service_Job_Kind::Script:
            return take_script(app, made);
        case Service_Job_Kind::Panels:
        case Service_Job_Kind::Panel: {
            const Job_Baseline none;
            const Job_Baseline& before = job.baseline ? *job.baseline : none;
            if (job.kind == Service_Job_Kind::Panel) {
                // Only the panel asked for.
                Panel_Map<Panel_Image> one;
                if (const auto image = made.panel_images.find(job.target); image != made.panel_images.end()) {
                    one.insert(*image);
                } else if (before.panel_images.contains(job.target)) {
                    one.insert(*before.panel_images.find(job.target));
                }
                return kept_text(take_panel_images(app, before.panel_images, one));
            }
            return kept_text(take_panel_images(app, before.panel_images, made.panel_images));
        }
        case Service_Job_Kind::Character_Reference:
        case Service_Job_Kind::Character_Sheet:
        case Service_Job_Kind::Character_References:
            // What the requests made, by character id; the descriptions
            // and names the user may have changed meanwhile stay.
            for (Character& c : state.characters) {
                const Character* now = find_character(made, c.id);
                if (!now) continue;
                if (job.kind == Service_Job_Kind::Character_Sheet) {
                    if (job.target == c.id) c.character_sheet_urls = now->character_sheet_urls;
                } else if ((job.kind == Service_Job_Kind::Character_References || job.target == c.id) &&
                           !now->reference_image_url.empty()) {
                    c.reference_image_url = now->reference_image_url;
                }
            }
            break;
    }
    return "";
}

// The screen that shows what the job made: the script's screen after a new
// script; the image requests open none.
std::optional<App_Screen> result_screen(const Service_Job& job, const Service_Result& result) {
    if (job.kind == Service_Job_Kind::Script && result.changed) return App_Screen::Script;
    return std::nullopt;
}

// The ended job's applied result, its status pushed, the screen moved to it
// (or the status line telling where it is, with what taking the result
// closed: added, "; closed the panel editor: ..."), and the chain it
// belongs to carried on. may_move: the user was still where the job started.
void finish_applied_job(GUI_App_State& app, const Service_Job& job, Service_Result& result, bool may_move,
                        const std::string& added) {
    const std::optional<App_Screen> shows = result_screen(job, result);
    if (result.changed || job.next_step || job.auto_all_passes >= 0) app.is_dirty = true;
    if (shows && may_move) app.controller.active_screen = *shows;
    // A result holds the status line a while: autosave's news, due as the
    // result lands, goes to the log only.
    push_job_result_if_nonempty(app.status_msg, app.action_log, result.text);
    if (job.auto_all_passes >= 0) {
        // Auto-all goes on from the applied result; its layout keeps the
        // screen where the user is unless the screen follows the steps.
        push_status_if_nonempty(app.status_msg, app.action_log,
                                continue_auto_all(app, job.auto_all_passes, job.script_pages, !may_move));
        return;
    }
    if (shows && app.controller.active_screen != *shows) {
        push_job_result(app.status_msg, app.action_log, app_result_ready_text(app, *shows) + added);
    }
}

// The ended job's end: its result taken into its own project, a new script
// in place of what the user changed meanwhile only once the user says so,
// or, with another project open, its news alone.
void finish_service_job(GUI_App_State& app, Ended_Service_Job& ended) {
    Service_Job& job = ended.job;
    Service_Result& result = ended.result;
    if (job.project_serial != app.project_serial) {
        push_job_result(app.status_msg, app.action_log,
                        result.text + " (for " + job.project_name + ", no longer open: not applied)");
        return;
    }
    const bool may_move = app_job_end_may_move(app, job.start_place);
    if (job.kind == Service_Job_Kind::Script && result.changed && job.baseline &&
        script_meets_user_work(app, *job.baseline)) {
        // Asked as soon as no other question is open (update_app_jobs).
        push_job_result_if_nonempty(app.status_msg, app.action_log, result.text);
        job.result = std::make_shared<Service_Result>(std::move(result));
        job.end_may_move = may_move;
        app.script_waiting = std::move(job);
        return;
    }
    std::string added;
    if (result.changed) added = apply_service_result(app, job, result);
    result.text += added;
    finish_applied_job(app, job, result, may_move, added);
}

}  // namespace

std::string waiting_script_question(const GUI_App_State& app) {
    const Service_Job& job = *app.script_waiting;
    const bool changed = !job.baseline || script_changed_meanwhile(app, *job.baseline);
    const bool saved = !app.edit_saved_while_asked.empty() && !app.editor.active;
    const bool edit = !saved && editor_has_unsaved_edit(app.editor);
    if (!edit && !saved) return std::string(REPLACE_SCRIPT_QUESTION);
    const std::string& id = saved ? app.edit_saved_while_asked : app.editor.panel_id;
    const bool kept = job.result && find_script_panel(job.result->project.state.script, id) != nullptr;
    const bool writing = edit && app.editor.saving != nullptr;
    std::string what = changed ? "you changed the script or the characters while it was made, and " : "";
    what += saved     ? "your edit of panel " + id + " was saved meanwhile"
            : writing ? "the edit of panel " + id + " is being written"
                      : "the edit of panel " + id + " is not committed yet";
    if (!kept) what += " and the new script has no panel " + id;
    std::string ask = changed ? "replace them with the new script" : "take the new script";
    if (saved) {
        ask += kept ? " (panel " + id + " keeps the edited image)" : "";
    } else if (writing) {
        ask += kept ? " (the edit goes on being written)" : " and drop the edit";
    } else {
        ask += kept ? " (the edit stays open)" : " and drop the edit";
    }
    return "The new script is ready, but " + what + ": " + ask + "?";
}

std::string generate_app_script(GUI_App_State& app, std::int64_t pages) {
    return start_script_job(app, pages, Job_Chain{});
}

std::string generate_app_panels(GUI_App_State& app) { return start_panels_job(app, Job_Chain{}); }

std::string regenerate_app_panel(GUI_App_State& app, const std::string& panel_id) {
    if (load_config().fal_api_key.empty()) return "FAL_API_KEY is missing";
    if (!find_script_panel(app.controller.state.script, panel_id)) return "Panel not found";
    if (std::string refusal = conflict_text(app, Service_Job_Kind::Panel); !refusal.empty()) return refusal;
    Service_Job job = new_job(Service_Job_Kind::Panel, Job_Chain{});
    job.target = panel_id;
    return start_service_job(app, std::move(job), [services = app.services, panel_id](
                                                      App_Controller& copy, Background_Run&, bool* changed) {
        Fal_Generation_Queue queue = new_fal_queue(IMAGE_QUEUE_CAPACITY);
        return action_regenerate_panel(copy, panel_id, window_image_client(services, &queue), changed);
    });
}

namespace {

// A reference or sheet for one character.
std::string start_character_job(GUI_App_State& app, Service_Job_Kind kind, const std::string& character_id) {
    if (load_config().fal_api_key.empty()) return "FAL_API_KEY is missing";
    const Character* found = find_character(app.controller.state, character_id);
    if (!found) return "Character not found";
    if (std::string refusal = conflict_text(app, kind); !refusal.empty()) return refusal;
    Service_Job job = new_job(kind, Job_Chain{});
    job.target = character_id;
    job.target_name = found->name;
    return start_service_job(app, std::move(job), [services = app.services, kind, character_id](
                                                      App_Controller& copy, Background_Run&, bool* changed) {
        Fal_Generation_Queue queue = new_fal_queue(IMAGE_QUEUE_CAPACITY);
        const Fal_Client client = window_image_client(services, &queue);
        return kind == Service_Job_Kind::Character_Sheet
                   ? action_generate_character_sheet(copy, character_id, client, changed)
                   : action_generate_character_reference(copy, character_id, client, changed);
    });
}

}  // namespace

std::string generate_app_character_reference(GUI_App_State& app, const std::string& character_id) {
    return start_character_job(app, Service_Job_Kind::Character_Reference, character_id);
}

std::string generate_app_character_sheet(GUI_App_State& app, const std::string& character_id) {
    return start_character_job(app, Service_Job_Kind::Character_Sheet, character_id);
}

std::string generate_app_character_references(GUI_App_State& app) {
    if (load_config().fal_api_key.empty()) return "FAL_API_KEY is missing";
    const std::vector<Character>& characters = app.controller.state.characters;
    if (characters.empty()) return "No characters to generate";
    if (std::string refusal = conflict_text(app, Service_Job_Kind::Character_References); !refusal.empty()) {
        return refusal;
    }
    Service_Job job = new_job(Service_Job_Kind::Character_References, Job_Chain{});
    for (const Character& c : characters) job.total += c.reference_image_url.empty() ? 1 : 0;
    return start_service_job(app, std::move(job), [services = app.services](App_Controller& copy,
                                                                            Background_Run& run, bool* changed) {
        Fal_Generation_Queue queue = new_fal_queue(IMAGE_QUEUE_CAPACITY);
        return action_generate_all_character_refs(copy, window_image_client(services, &queue), progress_of(run),
                                                  changed);
    });
}

std::string start_pipeline_job(GUI_App_State& app, std::string_view hint, std::int64_t pages, Job_Chain chain) {
    const std::size_t running = app.service_jobs.size();
    std::string text;
    if (hint == "generate script") {
        text = start_script_job(app, pages, chain);
    } else if (load_config().fal_api_key.empty()) {
        text = "FAL API key missing";
    } else {
        text = start_panels_job(app, chain);
    }
    // A job that started tells its progress; anything else was refused at once.
    if (app.service_jobs.size() > running) return text;
    return refused_step(app, std::move(text), chain, pages);
}

std::string continue_auto_all(GUI_App_State& app, std::int64_t passes, std::int64_t pages, bool keep_screen) {
    for (; passes > 0; --passes) {
        const std::string_view hint = gui_next_hint(app.controller);
        if (hint == "export pdf") return start_app_export(app, true);
        if (hint == "layout auto") {
            const App_Screen screen = app.controller.active_screen;
            action_layout_auto(app.controller);
            if (keep_screen) app.controller.active_screen = screen;
            app.is_dirty = true;
            continue;
        }
        Job_Chain chain;
        chain.auto_all_passes = passes - 1;
        chain.keep_screen = keep_screen;
        return start_pipeline_job(app, hint, pages, chain);
    }
    return "Auto-all could not complete";
}

void update_app_jobs(GUI_App_State& app) {
    const double now = gui_now();
    let_go_of_stopped_runs(app);
    bool stepped = false;
    bool retold = false;
    std::vector<Ended_Service_Job> ended = poll_service_jobs(app, now, &stepped, &retold);
    if (retold && !app.service_jobs.empty()) {
        // The newest job's progress; a step made also goes to the toast.
        const std::string text = service_job_progress_text(app.service_jobs.back(), now);
        if (stepped) {
            push_quiet_status(app.status_msg, app.action_log, text);
        } else {
            set_quiet_status(app.status_msg, app.action_log, text);
        }
        ++app.job_news;
    }
    for (Ended_Service_Job& end : ended) finish_service_job(app, end);
    // A new script that waits for the user's answer is asked about once no
    // other question is open.
    if (app.script_waiting && !app.show_confirm_overlay) {
        app.edit_saved_while_asked.clear();  // a new question: nothing was saved while it was open
        app.script_question = waiting_script_question(app);
        ask_from_job(app, Pending_Confirm_Action::Replace_Script, app.script_question);
        ++app.job_news;
    }
}

std::string answer_waiting_script(GUI_App_State& app, bool replace) {
    if (!app.script_waiting) return "";
    Service_Job job = std::move(*app.script_waiting);
    app.script_waiting.reset();
    Service_Result result = std::move(*job.result);
    job.result.reset();
    if (job.project_serial != app.project_serial) {
        return result.text + " (for " + job.project_name + ", no longer open: not applied)";
    }
    if (!replace) {
        if (job.next_step || job.auto_all_passes >= 0) app.is_dirty = true;
        // What is kept: the changes to the script and the characters, the
        // edit of a panel (open, being written, or saved while asked), or both.
        const bool changed = !job.baseline || script_changed_meanwhile(app, *job.baseline);
        std::string edit_id;
        if (!app.edit_saved_while_asked.empty() && !app.editor.active) {
            edit_id = app.edit_saved_while_asked;
        } else if (app.editor.active && (!changed || editor_has_unsaved_edit(app.editor))) {
            edit_id = app.editor.panel_id;
        }
        std::string kept = changed || edit_id.empty() ? "your changes to the script and the characters" : "";
        if (!edit_id.empty()) kept += (kept.empty() ? "" : " and ") + std::string("your edit of panel ") + edit_id;
        return "Kept " + kept + ": the new script was not applied";
    }
    // The screen follows the script as it would have at the job's end, and
    // only while nothing was typed since: looked at before the edit that
    // was typed into is closed.
    const bool may_move = job.end_may_move && app_job_end_may_move(app, job.start_place);
    // The text still being typed belonged to the script that goes.
    close_description_edits(app);
    const std::string added = take_script(app, result.project.state);
    result.text += added;
    finish_applied_job(app, job, result, may_move, added);
    return "";
}

bool app_jobs_running(const GUI_App_State& app) {
    return export_job_running(app.export_job) || service_jobs_running(app);
}

}  // namespace inkloom
