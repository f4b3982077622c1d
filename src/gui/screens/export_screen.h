#pragma once
// The Export screen's format button: marked while its format is the one the
// project last exported with.

#include <string_view>

namespace inkloom {

void declare_button_state_export(std::string_view id, std::string_view label, bool is_current_format);

}  // namespace inkloom
