/*
 * Reads the python check's report from a finished run, accepting only a run that ended with
 * BROKEN_IMAGE_EXIT and wrote exactly one well-formed line.
 */
#include "classic/adapters/image_data_check.h"

#include <charconv>

namespace inkloom::classic {

std::optional<Broken_Image> broken_image_of(const Process_Result& run) {
    if (!run.started || run.stop != Process_Stop::None || run.exit_code != BROKEN_IMAGE_EXIT) return std::nullopt;
    // "<index>\t<problem>\n"
    const std::string& out = run.out;
    const std::size_t tab = out.find('\t');
    // The trailing newline must be there because the substr below drops exactly one last byte;
    // e.g. "2\tthe image data is damaged\n" gives index 2 and the problem without its newline.
    if (tab == std::string::npos || out.empty() || out.back() != '\n') return std::nullopt;
    Broken_Image broken;
    const auto [end, ec] = std::from_chars(out.data(), out.data() + tab, broken.index);
    // tab == 0 rejects an empty index, and the end check rejects any non-digit before the tab.
    if (ec != std::errc() || end != out.data() + tab || tab == 0) return std::nullopt;
    broken.problem = out.substr(tab + 1, out.size() - tab - 2);
    return broken;
}

}  // namespace inkloom::classic
