#include "gui/actions/leave_question.h"

#include "gui/actions/export_job.h"
#include "gui/actions/service_jobs.h"

namespace inkloom {

std::string running_jobs_text(const GUI_App_State& app, double now) {
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (export_job_running(app.export_job)) {
        const Export_Job& job = app.export_job;
        add("An export is running (" + std::to_string(job.pages_done) + " of " + std::to_string(job.pages_total) +
            " pages)");
    }
    for (const Service_Job& job : app.service_jobs) add(service_job_progress_text(job, now));
    return text;
}

std::string job_confirm_question(const GUI_App_State& app, Pending_Confirm_Action action, double now) {
    const bool leaving = action == Pending_Confirm_Action::Leave_Session;
    const bool replacing = action == Pending_Confirm_Action::Open_Project ||
                           action == Pending_Confirm_Action::Reset_Project;
    if (!leaving && !replacing) return "";
    const std::string jobs = running_jobs_text(app, now);
    if (jobs.empty()) return "";
    const bool several = static_cast<int>(export_job_running(app.export_job)) + app.service_jobs.size() > 1;
    const bool unsaved = app.confirm_names_unsaved;
    if (leaving) {
        return jobs + (unsaved ? ", and your unsaved changes will be lost" : "") +
               (several ? ": quit and stop them?" : ": quit and stop it?");
    }
    return jobs + (unsaved ? ", and you have unsaved changes" : "") +
           (action == Pending_Confirm_Action::Open_Project ? ": open a different project?" : ": reset the project?") +
           (several ? " They go on for the project they were started for."
                    : " It goes on for the project it was started for.");
}

}  // namespace inkloom
