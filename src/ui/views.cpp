/*
 * Builds the console's text screen from the controller. The header shows the screen, the step and
 * the mode. The body is chosen by the active screen, and the status line shows the active job
 * count and either the workflow error or the progress. The views read only counts and texts from
 * Comic_State. The story texts, the script title and the workflow error pass through
 * visible_controls before they are joined in. Enumeration values with no case fall back to their
 * number or a fixed word.
 */
#include "ui/views.h"

#include <cstdio>
#include <string>

#include "shared/visible_controls.h"
#include "ui/jobs.h"
#include "ui/screens.h"

namespace inkloom {

std::string step_name(Workflow_Step step) {
    switch (step) {
        case Workflow_Step::Story_Input: return "Story_Input";
        case Workflow_Step::Generating_Script: return "Generating_Script";
        case Workflow_Step::Script_Review: return "Script_Review";
        case Workflow_Step::Character_Setup: return "Character_Setup";
        case Workflow_Step::Generating_Panels: return "Generating_Panels";
        case Workflow_Step::Layout: return "Layout";
        case Workflow_Step::Speech_Bubbles: return "Speech_Bubbles";
        case Workflow_Step::Complete: return "Complete";
    }
    // A value outside the enumeration prints as its number.
    return std::to_string(static_cast<std::int64_t>(step));
}

namespace {

std::string format_name(Export_Format format) {
    switch (format) {
        case Export_Format::PDF: return "PDF";
        case Export_Format::CBZ: return "CBZ";
        case Export_Format::PNG: return "PNG";
    }
    // Same fallback as step_name: an unlisted format prints as its integer.
    return std::to_string(static_cast<std::int64_t>(format));
}

std::string count(std::size_t n) { return std::to_string(n); }

}  // namespace

std::string render_header(const App_Controller& controller) {
    const Comic_State& state = controller.state;
    // Any user mode other than Professional is shown as Casual.
    return "[inkloom] screen=" + screen_name(controller.active_screen) + " step=" +
           step_name(state.workflow.current_step) +
           " mode=" + (state.user_mode == User_Mode::Professional ? "Professional" : "Casual");
}

std::string render_progress(const Comic_State& state) {
    // The stored percentage is ignored unless the workflow is generating.
    if (!state.workflow.is_generating) return "idle";
    const double progress = state.workflow.generation_progress;
    // The first snprintf with a null buffer only measures the formatted length; %.0f rounds, so
    // 34.6 gives "generating 35%".
    const int size = std::snprintf(nullptr, 0, "generating %.0f%%", progress);
    std::string text(static_cast<std::size_t>(size), '\0');
    // The size passed is one more than the string's length, so snprintf's terminating NUL lands in
    // the slot std::string keeps after its last character.
    std::snprintf(text.data(), text.size() + 1, "generating %.0f%%", progress);
    return text;
}

std::string render_story_view(const Comic_State& state) {
    // The project's own texts are shown with their control characters made
    // visible: a project file from elsewhere reaches the terminal as text.
    const std::string idea = state.story_idea.empty() ? "(no story idea yet)" : visible_controls(state.story_idea);
    // Genre and audience are shown even when empty, leaving "- genre: " with nothing after it;
    // only the idea gets a placeholder.
    return "Story\n- idea: " + idea + "\n- genre: " + visible_controls(state.story_genre) +
           "\n- audience: " + visible_controls(state.target_audience);
}

std::string render_script_view(const Comic_State& state) {
    // The title is project text and is made visible; the page and character counts are plain
    // numbers.
    return "Script\n- title: " + visible_controls(state.script.title) + "\n- pages: " + count(state.script.pages.size()) +
           "\n- characters: " + count(state.script.characters.size());
}

std::string render_characters_view(const Comic_State& state) {
    return "Characters\n- count: " + count(state.characters.size());
}

std::string render_panels_view(const Comic_State& state) {
    return "Panels\n- generated images: " + count(state.panel_images.size());
}

std::string render_layout_view(const Comic_State& state) {
    return "Layout\n- pages: " + count(state.page_layouts.size());
}

std::string render_bubbles_view(const Comic_State& state) {
    // Counts the entries of speech_bubbles, which the label calls panels with bubbles.
    return "Speech\n- panels with bubbles: " + count(state.speech_bubbles.size());
}

std::string render_export_view(const Comic_State& state) {
    // Reports page_layouts, the same collection the Export screen rule requires to be non-empty.
    return "Export\n- page layouts: " + count(state.page_layouts.size()) +
           "\n- format: " + format_name(state.export_format);
}

std::string render_screen_body(const App_Controller& controller) {
    const Comic_State& state = controller.state;
    switch (controller.active_screen) {
        case App_Screen::Story: return render_story_view(state);
        case App_Screen::Script: return render_script_view(state);
        case App_Screen::Characters: return render_characters_view(state);
        case App_Screen::Panels: return render_panels_view(state);
        case App_Screen::Layout: return render_layout_view(state);
        case App_Screen::Bubbles: return render_bubbles_view(state);
        case App_Screen::Export: return render_export_view(state);
        // Community has no view function and always renders a fixed placeholder.
        case App_Screen::Community: return "Community\n- coming soon";
    }
    return "Unknown screen";
}

std::string render_status_bar(const App_Controller& controller) {
    const Workflow_State& wf = controller.state.workflow;
    // A stored error message replaces the progress text whatever is_generating says, so "error:
    // ..." stays until the message is cleared.
    const std::string status = wf.error_message.empty() ? render_progress(controller.state)
                                                        : "error: " + visible_controls(wf.error_message);
    // The figure counts only Queued and Running jobs, not the whole list.
    return "jobs=" + std::to_string(active_jobs_count(controller.jobs)) + " | " + status;
}

std::string render_app_to_string(const App_Controller& controller) {
    // Each pair of sections is separated by one blank line: header, empty line, body lines, empty
    // line, status.
    return render_header(controller) + "\n\n" + render_screen_body(controller) + "\n\n" +
           render_status_bar(controller);
}

}  // namespace inkloom
