/*
 * Builds the texts that the status line and the confirmation dialog give about work running beside
 * the frame: progress lines, the running requests by name, and the questions for quitting, opening
 * or resetting a project, or dropping an edit that is being written. job_confirm_question picks
 * its text by the pending action. It takes the unsaved-work part from confirm_names_unsaved as it
 * stood when the question was asked, not from the project now.
 */
#include "gui/actions/leave_question.h"

#include "gui/actions/export_job.h"
#include "gui/actions/service_jobs.h"

namespace inkloom {

std::string running_jobs_text(const GUI_App_State& app, double now) {
    std::string text;
    // Puts ", " before every part but the first, so one job gives its text alone.
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (export_job_running(app.export_job)) {
        const Export_Job& job = app.export_job;
        add("An export is running (" + std::to_string(job.pages_done) + " of " + std::to_string(job.pages_total) +
            " pages)");
    }
    // Each service job adds its own progress text, in list order, after the export's.
    for (const Service_Job& job : app.service_jobs) add(service_job_progress_text(job, now));
    return text;
}

namespace {

// "a script request", ... as the question names a request that will be stopped.
std::string request_noun(const Service_Job& job) {
    switch (job.kind) {
        case Service_Job_Kind::Script: return "a script request";
        case Service_Job_Kind::Panels: return "a panels request";
        case Service_Job_Kind::Panel: return "a panel request";
        case Service_Job_Kind::Character_Reference: return "a reference request";
        case Service_Job_Kind::Character_Sheet: return "a sheet request";
        case Service_Job_Kind::Character_References: return "a references request";
    }
    // Reached only for a kind value outside the listed cases.
    return "a request";
}

}  // namespace

std::string running_requests_named(const GUI_App_State& app) {
    std::string named;
    for (std::size_t i = 0; i < app.service_jobs.size(); ++i) {
        const bool last = i + 1 == app.service_jobs.size();
        // Three jobs of kinds Script, Panels and Panel give "a script request, a panels request
        // and a panel request"; one job gives its noun with no separator.
        named += (i == 0 ? "" : last ? " and " : ", ") + request_noun(app.service_jobs[i]);
    }
    return named;
}

namespace {

// Whether the open panel editor's commit is being written beside the frame.
bool edit_being_written(const GUI_App_State& app) { return app.editor.active && app.editor.saving != nullptr; }

// "A script request is running and will be stopped; the edit of panel p1
// is being written and will be dropped; an export is running and will
// finish", for a question about opening another project.
std::string replacing_jobs_text(const GUI_App_State& app) {
    const std::string stopped = running_requests_named(app);
    std::string text;
    if (!stopped.empty()) {
        // The verb agrees with the number of service jobs, so two requests give "are running".
        text = stopped + (app.service_jobs.size() > 1 ? " are running and will be stopped" : " is running and will be stopped");
    }
    if (edit_being_written(app)) {
        text += (text.empty() ? "" : "; ") + std::string("the edit of panel ") + app.editor.panel_id +
                " is being written and will be dropped";
    }
    if (export_job_running(app.export_job)) text += (text.empty() ? "" : "; ") + std::string("an export is running and will finish");
    // Every part starts with a lower-case "a", "an" or "the", so shifting the first byte from
    // lower to upper case capitalises the sentence.
    if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

std::string job_confirm_question(const GUI_App_State& app, Pending_Confirm_Action action, double now) {
    // The stored question is returned as it was built when asked; it is not rebuilt while the
    // dialog is drawn.
    if (action == Pending_Confirm_Action::Replace_Script) return app.script_question;
    if (action == Pending_Confirm_Action::Discard_Edit) return discard_edit_question(app);
    const bool leaving = action == Pending_Confirm_Action::Leave_Session;
    const bool replacing = action == Pending_Confirm_Action::Open_Project ||
                           action == Pending_Confirm_Action::Reset_Project;
    if (!leaving && !replacing) return "";
    const bool unsaved = app.confirm_names_unsaved;
    if (leaving) {
        const std::string jobs = running_jobs_text(app, now);
        // With nothing running there is no question, even when work is unsaved.
        if (jobs.empty()) return "";
        // The export counts as 0 or 1 and is added to the number of requests: one export and one
        // request give 2, so the question ends "quit and stop them?".
        const bool several = static_cast<int>(export_job_running(app.export_job)) + app.service_jobs.size() > 1;
        return jobs + (unsaved ? ", and your unsaved changes will be lost" : "") +
               (several ? ": quit and stop them?" : ": quit and stop it?");
    }
    const std::string replaced = replacing_jobs_text(app);
    // Nothing running and no edit being written gives "", so the unsaved part alone never makes a
    // question here.
    if (replaced.empty()) return "";
    return replaced + (unsaved ? ", and you have unsaved changes" : "") +
           (action == Pending_Confirm_Action::Open_Project ? ": open a different project?" : ": reset the project?");
}

std::string discard_edit_question(const GUI_App_State& app) {
    // The saved-meanwhile text is chosen only after the editor has closed. is_dirty then tells
    // whether a save has followed the write.
    if (!app.edit_saved_while_asked.empty() && !app.editor.active) {
        return "The edit of panel " + app.edit_saved_while_asked + " was written meanwhile and is the panel's image now" +
               (app.is_dirty ? "; the project is not saved yet" : "; the project was saved") +
               ": there is nothing left to cancel.";
    }
    if (edit_being_written(app)) {
        return "The edit of panel " + app.editor.panel_id +
               " is being written: drop it? If it is written before you answer, it stays the panel's image.";
    }
    return "";
}

}  // namespace inkloom
