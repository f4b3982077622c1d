/*
 * Turns the words of console commands into screens, workflow steps and job types. Each function
 * holds a fixed table of word and value pairs and scans it in order, so the first exact match
 * wins. A miss returns a default Name_Lookup: a value-initialized value with found false. Two
 * words may give one value, as "bubbles" and "speech" both give the bubbles screen.
 */
#include "app/console_names.h"

#include <utility>

namespace inkloom {

namespace {

// The array extent N is deduced from the table, so adding a row needs no count; equality is plain
// string_view comparison, so "Story" or " story" does not match.
template <typename T, std::size_t N>
Name_Lookup<T> look_up(const std::pair<std::string_view, T> (&table)[N], std::string_view word) {
    for (const auto& [name, value] : table) {
        if (name == word) return {value, true};
    }
    return {};
}

}  // namespace

Name_Lookup<App_Screen> screen_from_name(std::string_view word) {
    // Static and constexpr, so the table is fixed at compile time and never rebuilt per call.
    static constexpr std::pair<std::string_view, App_Screen> table[] = {
        {"story", App_Screen::Story},     {"script", App_Screen::Script},
        {"characters", App_Screen::Characters}, {"panels", App_Screen::Panels},
        {"layout", App_Screen::Layout},   {"bubbles", App_Screen::Bubbles},
        {"speech", App_Screen::Bubbles},  {"export", App_Screen::Export},
        {"community", App_Screen::Community},
    };
    return look_up(table, word);
}

Name_Lookup<Workflow_Step> workflow_from_name(std::string_view word) {
    // Words here are hyphenated, one per workflow step, so a step's word is a single token on a
    // command line.
    static constexpr std::pair<std::string_view, Workflow_Step> table[] = {
        {"story", Workflow_Step::Story_Input},
        {"generating-script", Workflow_Step::Generating_Script},
        {"script-review", Workflow_Step::Script_Review},
        {"character-setup", Workflow_Step::Character_Setup},
        {"generating-panels", Workflow_Step::Generating_Panels},
        {"layout", Workflow_Step::Layout},
        {"speech-bubbles", Workflow_Step::Speech_Bubbles},
        {"complete", Workflow_Step::Complete},
    };
    return look_up(table, word);
}

Name_Lookup<Job_Type> job_type_from_name(std::string_view word) {
    // Job words name the thing made, not the enumerator: "panel" gives Generate_Panel.
    static constexpr std::pair<std::string_view, Job_Type> table[] = {
        {"script", Job_Type::Generate_Script},
        {"character", Job_Type::Generate_Character},
        {"panel", Job_Type::Generate_Panel},
        {"export", Job_Type::Export},
    };
    return look_up(table, word);
}

}  // namespace inkloom
