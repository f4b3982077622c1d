// The Script screen: the generated script read page by page, with a Prev/Next
// navigator over the pages, the script's title and the page's detail card.
// It edits nothing.

#include "gui/screens/script_screen.h"

#include "gui/actions/list_cursors.h"
#include "gui/kit/kit.h"
#include "gui/runtime/frame_arena.h"
#include "gui/screens/screen_parts.h"
#include "gui/screens/screen_views.h"
#include "gui/theme/theme.h"
#include "gui/view_helpers/text_cuts.h"

namespace inkloom {

namespace {

constexpr std::size_t TITLE_MAX_BYTES = 50;
constexpr std::size_t TITLE_CUT_BYTES = 47;

}  // namespace

std::string_view shortened_script_title(std::string_view title) {
    if (title.size() <= TITLE_MAX_BYTES) return title;
    const std::string_view head = utf8_prefix(title, TITLE_CUT_BYTES);
    return frame_format("%.*s...", static_cast<int>(head.size()), head.data());
}

void declare_script_workspace(const GUI_App_State& app) {
    using namespace gui;
    const Comic_Script& script = app.controller.state.script;
    const auto page_count = static_cast<std::int64_t>(script.pages.size());
    if (page_count == 0) {
        declare_empty_screen("ScriptEmpty", screens_look().script.empty);
        return;
    }
    const std::int64_t idx = clamp_script_cursor(page_count, app.summary_opts.script_page_cursor);
    workspace_nav("script", frame_format("Page %lld/%lld", static_cast<long long>(idx + 1),
                                         static_cast<long long>(page_count)));
    clay_muted_text(shortened_script_title(script.title));
    declare_script_detail(app);
}

}  // namespace inkloom
