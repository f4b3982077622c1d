#include "gui/actions/job_actions.h"

#include <algorithm>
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
#include "gui/images/texture_cache.h"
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
    return running ? service_job_refusal(*running, gui_now()) : std::string();
}

std::string start_script_job(GUI_App_State& app, std::int64_t pages, Job_Chain chain) {
    if (load_config().deepseek_api_key.empty()) return "DeepSeek key missing (set DEEPSEEK_API_KEY)";
    if (std::string refusal = conflict_text(app, Service_Job_Kind::Script); !refusal.empty()) return refusal;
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
    if (chain.auto_all_passes >= 0) return continue_auto_all(app, chain.auto_all_passes, pages);
    return text;
}

// The result of an ended job taken into the open project, which is the one
// it was started for: only the part the job changes.
void apply_service_result(GUI_App_State& app, const Service_Job& job, Service_Result& result) {
    Comic_State& state = app.controller.state;
    Comic_State& made = result.project.state;
    switch (job.kind) {
        case Service_Job_Kind::Script: {
            const bool new_script = state.script != made.script;
            state.script = std::move(made.script);
            state.characters = std::move(made.characters);
            state.workflow.current_step = made.workflow.current_step;
            // An open description edit never lands on an item of another script.
            if (new_script) close_description_edits(app);
            break;
        }
        case Service_Job_Kind::Panels:
            drop_replaced_textures(app.panel_textures, state.panel_images, made.panel_images);
            state.panel_images = std::move(made.panel_images);
            break;
        case Service_Job_Kind::Panel: {
            const auto image = made.panel_images.find(job.target);
            if (image == made.panel_images.end()) break;
            evict_panel_texture(app.panel_textures, job.target);
            state.panel_images[job.target] = image->second;
            break;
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
}

// The ended job's status: its result taken into its own project (and the
// chain it belongs to carried on), or, with another project open, its news
// alone.
std::string finish_service_job(GUI_App_State& app, Ended_Service_Job& ended) {
    const Service_Job& job = ended.job;
    Service_Result& result = ended.result;
    if (job.project_serial != app.project_serial) {
        return result.text + " (for " + job.project_name + ", no longer open: not applied)";
    }
    if (result.changed) apply_service_result(app, job, result);
    if (result.changed || job.next_step || job.auto_all_passes >= 0) app.is_dirty = true;
    if (job.auto_all_passes < 0) return std::move(result.text);
    // Auto-all goes on from the applied result; the screen stays where the user is.
    push_status(app.status_msg, app.action_log, result.text);
    const App_Screen screen = app.controller.active_screen;
    std::string text = continue_auto_all(app, job.auto_all_passes, job.script_pages);
    app.controller.active_screen = screen;
    return text;
}

}  // namespace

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

std::string continue_auto_all(GUI_App_State& app, std::int64_t passes, std::int64_t pages) {
    for (; passes > 0; --passes) {
        const std::string_view hint = gui_next_hint(app.controller);
        if (hint == "export pdf") return start_app_export(app, true);
        if (hint == "layout auto") {
            action_layout_auto(app.controller);
            app.is_dirty = true;
            continue;
        }
        Job_Chain chain;
        chain.auto_all_passes = passes - 1;
        return start_pipeline_job(app, hint, pages, chain);
    }
    return "Auto-all could not complete";
}

void update_app_jobs(GUI_App_State& app) {
    const double now = gui_now();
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
    for (Ended_Service_Job& end : ended) {
        push_status_if_nonempty(app.status_msg, app.action_log, finish_service_job(app, end));
    }
}

bool app_jobs_running(const GUI_App_State& app) {
    return export_job_running(app.export_job) || service_jobs_running(app);
}

}  // namespace inkloom
