// The confirmation dialog's question wraps inside its card: on the smallest
// windows the program is made for, a question as long as the window asks
// (several jobs running, unsaved changes) is drawn whole, line by line
// inside the card, above its buttons and with its key hint.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/theme/look.h"
#include "gui/theme/theme.h"
#include "gui/views.h"
#include "shared/layout.h"
#include "support/layout_frames.h"

namespace inkloom {
namespace {

TEST(ConfirmOverlay, ALongQuestionWrapsInsideItsCardOnTheSmallestWindows) {
    const std::string question =
        "An export is running (12 of 120 pages), Generating script (attempt 2 of 3, 140 s), Generating panels: "
        "3 of 12, Generating sheet for Captain Marlowe (12 s), Generating character references: 1 of 4, and your "
        "unsaved changes will be lost: quit and stop them?";
    for (const auto& [w, h] : {std::pair{1280, 700}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        test::Layout_Frames f(static_cast<float>(w), static_cast<float>(h));
        f.frame([&] {
            declare_confirm_overlay(Pending_Confirm_Action::Leave_Session, breakpoint(w, h), 1.0f, question);
        });
        // Only texts wholly inside the card are listed: the title, the
        // question's lines, the two buttons' labels and the key hint.
        const std::vector<std::string> texts = f.texts("ConfirmCard");
        ASSERT_GE(texts.size(), 6u);
        EXPECT_EQ(texts.front(), gui::look().overlays.confirm_title);
        EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
                  (std::vector<std::string>{"Confirm", "Cancel", "Enter/Y confirm  |  Esc/N cancel"}));
        std::string joined;
        for (auto line = texts.begin() + 1; line != texts.end() - 3; ++line) {
            joined += (joined.empty() ? "" : " ") + *line;
        }
        EXPECT_EQ(joined, question);
        const clay::Render_Command* last = f.text_in("ConfirmCard", *(texts.end() - 4));
        ASSERT_NE(last, nullptr);
        EXPECT_LE(last->bounding_box.y + last->bounding_box.height, f.box("confirm_yes").y);
    }
}

}  // namespace
}  // namespace inkloom
