#pragma once
// The desktop's pipeline actions: the script, every panel image, one panel
// image, a panel's description, the automatic layout, one page's pattern,
// the export, and the drivers that run the next step or every remaining
// step. Each works on the controller alone, runs to its end on the caller's
// thread and returns the status text to show.
//
// is_dirty, when given, is set once the project has changed, so a caller
// learns from a flag of its own whether images were replaced (and drops
// the textures concerned). The run_..._action wrappers are what the keys
// and buttons call: they also normalise the export path, check the
// caller's readiness flag, mark the project dirty after every attempt and
// stamp the export time.

#include <cstdint>
#include <string>
#include <string_view>

#include "adapters/deepseek_types.h"
#include "adapters/fal_generation.h"
#include "adapters/fal_queue.h"
#include "core/types.h"
#include "ui/controller.h"

namespace inkloom {

// The pipeline step the desktop runs next: "generate script", "generate
// panels", "layout auto" or "export pdf" (whatever format is chosen).
std::string_view gui_next_hint(const App_Controller& controller);

// The project id every desktop panel request sends (it feeds the seeds).
inline constexpr const char* GUI_PROJECT_ID = "gui-project";

std::string action_generate_deepseek_script(App_Controller& controller, std::int64_t pages,
                                            bool* is_dirty = nullptr);
// The same through the given client (its transport, attempts and waits).
std::string action_generate_deepseek_script(App_Controller& controller, std::int64_t pages,
                                            const Deepseek_Client& client, bool* is_dirty);

// Every script panel through the image service; a batch that stops part
// way keeps the old images. Without a queue one of capacity 2 is made.
std::string run_panels_action(App_Controller& controller, Fal_Generation_Queue* queue = nullptr,
                              bool* is_dirty = nullptr);
// The same through the given client; progress is told after each panel.
std::string run_panels_action(App_Controller& controller, const Fal_Client& client, const Panel_Progress& progress,
                              bool* is_dirty);

std::string action_regenerate_panel(App_Controller& controller, const std::string& panel_id,
                                    bool* is_dirty = nullptr);
std::string action_regenerate_panel(App_Controller& controller, const std::string& panel_id,
                                    const Fal_Client& client, bool* is_dirty);

std::string action_update_panel_prompt(App_Controller& controller, const std::string& panel_id,
                                       const std::string& new_desc, bool* is_dirty = nullptr);

std::string action_layout_auto(App_Controller& controller, bool* is_dirty = nullptr);
std::string run_layout_action(App_Controller& controller, bool can_layout, bool& is_dirty);

// Steps the page (0-based index into the page layouts) to the next of the
// eight patterns, in the pattern table's order, that holds its panels.
std::string action_regenerate_page_layout(App_Controller& controller, std::int64_t page_num,
                                          bool* is_dirty = nullptr);

// What an export attempt gives: the status text, and whether the export
// itself succeeded (the only judge of a finished export).
struct Export_Outcome {
    std::string status;
    bool exported = false;
};

// What every wrapper does after its step: the project is marked (also after
// a failed attempt) and a finished export stamps last_export_at.
std::string finish_export_attempt(Export_Outcome outcome, bool& is_dirty, double& last_export_at);

// An export's two ends on the project: before it, the workflow is
// generating (progress 40); after it, with its result, the progress stops
// at 90 on a failure (the status is the error's message) or reaches 100 on
// success, which also opens the Export screen, completes the workflow and
// records the format ("Exported %s").
void begin_export(App_Controller& controller);
Export_Outcome finish_export(App_Controller& controller, Export_Format export_format, App_Error result);

Export_Outcome export_project(App_Controller& controller, const std::string& export_path,
                              Export_Format export_format);
std::string action_export(App_Controller& controller, const std::string& export_path,
                          Export_Format export_format);

// Normalises the export path for the format, refuses without layouts and
// images ("Export blocked: generate panels + layout first"), otherwise
// exports, marks the project dirty and stamps last_export_at on success.
std::string run_export_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                              bool can_export, bool& is_dirty, double& last_export_at);

// A step of the pipeline run for the next-step and auto-all drivers.
Export_Outcome run_next_step(App_Controller& controller, const std::string& export_path,
                             Export_Format export_format, std::int64_t script_pages);
std::string action_run_next(App_Controller& controller, const std::string& export_path,
                            Export_Format export_format, std::int64_t script_pages);

// Normalises the export path, runs the next step, marks the project dirty
// and stamps last_export_at when the step exported.
std::string run_next_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                            std::int64_t pages_count, bool& is_dirty, double& last_export_at);

// Up to four steps; complete as soon as one of them exported.
Export_Outcome run_auto_all_steps(App_Controller& controller, const std::string& export_path,
                                  Export_Format export_format, std::int64_t script_pages);
std::string action_run_auto_all(App_Controller& controller, const std::string& export_path,
                                Export_Format export_format, std::int64_t script_pages);

// As run_next_action, with up to four steps.
std::string run_auto_all_action(App_Controller& controller, std::string& export_path, Export_Format export_format,
                                std::int64_t pages_count, bool& is_dirty, double& last_export_at);

}  // namespace inkloom
