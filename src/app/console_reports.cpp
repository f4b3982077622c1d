/*
 * Builds the text of the console's doctor, ready and plan reports. The doctor report reads the
 * configuration and probes curl and python3 by running `which`. The ready and plan reports both
 * come from pipeline_facts on the controller's state, and the plan report adds the next-action
 * hint.
 */
#include "app/console_reports.h"

#include <cstdio>

#include "app/console_hint.h"
#include "program/program.h"
#include "shared/config.h"
#include "shared/process.h"
#include "ui/controller.h"

namespace inkloom {

const char* bool_text(bool value) { return value ? "yes" : "no"; }

const char* export_format_name(Export_Format format) {
    switch (format) {
        case Export_Format::CBZ: return "cbz";
        case Export_Format::PNG: return "png";
        // PDF and any value not named above both give "pdf".
        default: return "pdf";
    }
}

bool command_available(std::string_view name) {
    const Process_Result r = run_process({"which", std::string(name)});
    // A tool counts as found only when `which` started, was not ended by a signal and exited with
    // status 0.
    return r.started && r.term_signal == 0 && r.exit_code == 0;
}

std::string build_doctor_report() {
    const Config config = program_procedures().load_config();
    const bool curl = command_available("curl");
    const bool python3 = command_available("python3");
    return std::string("Doctor\n- deepseek key: ") + bool_text(!config.deepseek_api_key.empty()) +
           "\n- fal key: " + bool_text(!config.fal_api_key.empty()) + "\n- curl: " + bool_text(curl) +
           "\n- python3: " + bool_text(python3);
}

std::string build_ready_report(const App_Controller& controller) {
    const Pipeline_Facts facts = pipeline_facts(controller.state);
    return std::string("Ready\n- script generated: ") + bool_text(facts.script_present) +
           "\n- panel images generated: " + bool_text(facts.panel_images_present) +
           "\n- layout generated: " + bool_text(facts.layout_present) +
           "\n- export ready: " + bool_text(facts.export_ready);
}

std::string plan_report(const App_Controller& controller) {
    const Pipeline_Facts facts = pipeline_facts(controller.state);
    char text[256];
    std::snprintf(text, sizeof text,
                  "Plan\n- [%-3s] 1) Script\n- [%-3s] 2) Panels\n- [%-3s] 3) Layout\n- [%-3s] 4) Export\n%s",
                  bool_text(facts.script_present), bool_text(facts.panel_images_present),
                  bool_text(facts.layout_present), bool_text(facts.export_ready), next_action_hint(controller));
    return text;
}

}  // namespace inkloom
