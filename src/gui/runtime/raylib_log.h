#pragma once
// raylib's own log, sent to standard error (standard output belongs to the
// program's own lines). By default only warnings and errors are shown, less
// the font notices raylib gives on every start (a glyph a pixel taller than
// the size asked for, codepoints a font does not carry: the missing marks
// are drawn from the symbol font instead). INKLOOM_RAYLIB_LOG names another
// level ("trace", "debug", "info", "warning", "error", "fatal", "none"):
// everything from that level up is shown then, the font notices included.

#include <cstdio>
#include <string>
#include <string_view>

namespace inkloom {

inline constexpr const char* RAYLIB_LOG_VARIABLE = "INKLOOM_RAYLIB_LOG";

struct Raylib_Log_Setting {
    int level = 0;              // raylib's TraceLogLevel: lower levels are dropped
    bool font_notices = false;  // whether the start-up font notices are shown
};

// The setting a value of INKLOOM_RAYLIB_LOG asks for (nullptr, empty or an
// unknown name: the default).
Raylib_Log_Setting raylib_log_setting(const char* value);

// Whether a message of this level and (formatted) text is shown.
bool raylib_log_shows(const Raylib_Log_Setting& setting, int level, std::string_view text);

// The line a shown message is written as ("raylib: WARNING: <text>\n"),
// the text with its control characters made visible.
std::string raylib_log_line(int level, std::string_view text);

// From now on raylib's messages go to `out` under the setting `value` asks
// for (the program passes getenv(RAYLIB_LOG_VARIABLE) and stderr).
void install_raylib_log(const char* value, std::FILE* out);

}  // namespace inkloom
