#pragma once
// The boxed message of a screen without data: a title, a description and an
// optional hint.

#include <string_view>

namespace inkloom::gui {

void declare_empty_state(std::string_view id, std::string_view title, std::string_view description,
                         std::string_view hint);

}  // namespace inkloom::gui
