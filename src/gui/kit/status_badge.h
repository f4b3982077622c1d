#pragma once
// A status badge: a short label, green when `ok`, else red.

#include <string_view>

namespace inkloom::gui {

void declare_status_badge(std::string_view id, std::string_view label, bool ok);

}  // namespace inkloom::gui
