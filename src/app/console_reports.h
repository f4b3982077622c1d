#pragma once
// The console's doctor, ready and plan reports.

#include <string>
#include <string_view>

#include "core/types.h"

namespace inkloom {

struct App_Controller;

// "yes" or "no".
const char* bool_text(bool value);

// The format's lower-case word: "cbz", "png", else "pdf".
const char* export_format_name(Export_Format format);

// Whether the program is found on the search path: `which name` started,
// exited normally with status 0. Nothing is printed.
bool command_available(std::string_view name);

// The keys of the configuration and the tools the pipeline needs.
std::string build_doctor_report();

// Which pipeline products exist.
std::string build_ready_report(const App_Controller& controller);

// The four pipeline stages with marks, then the next-action hint.
std::string plan_report(const App_Controller& controller);

}  // namespace inkloom
