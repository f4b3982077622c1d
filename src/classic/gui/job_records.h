#pragma once
// The window's job as the frame keeps it: what runs, for which project,
// since when and how far it came as the latest frame saw it, and the steps
// of Next or Auto-All that follow it. Beside it, the services the jobs
// reach, which tests replace with fakes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/deepseek_types.h"
#include "adapters/export.h"
#include "classic/gui/actions.h"
#include "core/types.h"
#include "gui/actions/background_run.h"
#include "gui/types.h"
#include "shared/errors.h"

namespace inkloom::classic {

// What a job changes of the project, and so what a second job is refused for.
enum class Job_Kind : std::int32_t { Script = 0, Panels = 1, Panel = 2, Export = 3 };

// What the work made; the fields of its kind are set.
struct Job_Result {
    Script_Made script;
    Panels_Made panels;
    Panel_Made panel;
    App_Error exported;
};

// Next and Auto-All run their steps one job after another: each step
// starts once the previous step's result is in the project.
enum class Job_Chain_Kind : std::int32_t { None = 0, Next = 1, Auto_All = 2, Auto_All_Save = 3 };

struct Job_Chain {
    Job_Chain_Kind kind = Job_Chain_Kind::None;
    int pass = 0;  // Auto-All's pass under way, from 0
    // What the steps use, as they were when the chain started.
    std::string export_path;
    Export_Format export_format = Export_Format::PDF;
    std::int64_t script_pages = 0;
    bool use_deepseek_script = false;
};

// The job runs on the window's one runner (background_run): its count of
// done is the script request's attempt under way (from 1), or the panels
// or pages done.
struct Classic_Job {
    std::shared_ptr<Background_Run> run;  // empty: no job runs
    std::shared_ptr<Job_Result> result;   // written by the job's thread before it ends
    Job_Kind kind = Job_Kind::Script;
    std::uint64_t project = 0;     // the project it was started for (Classic_Window::project_serial)
    std::string project_file;      // that project's file name, for messages
    double started_at = 0.0;       // window clock
    bool deepseek = false;         // Script: the chat service's (else the offline script)
    std::int64_t attempts = 0;     // Script: the service request's attempts at most
    std::string panel_id;          // Panel: the panel made again
    std::string export_path;       // Export: the output
    Export_Format export_format = Export_Format::PDF;
    std::int64_t total = 0;        // Panels: panels in all; Export: pages in all
    std::int64_t seen_attempt = 0; // the progress the latest frame took in
    std::int64_t seen_done = 0;
    std::string shown_status;      // the progress text the job last put on the status line
    Job_Start_Place start_place;   // where the user was when it started
    Job_Chain chain;
};

using Export_Procedure = std::function<App_Error(const std::string& output_path, const std::vector<Page_Layout>& layouts,
                                                 const Panel_Map<Panel_Image>& panel_images,
                                                 const Export_Options& opts)>;

// Empty members: the program's own (curl, a wait that ends when the job is
// stopped or the program is ending, this program's export).
struct Classic_Services {
    Deepseek_Transport script_transport;
    Deepseek_Wait script_wait;
    Export_Procedure exporter;
};

}  // namespace inkloom::classic
