/*
 * Checks, for each mix of staged pages, images and layouts, how many of the four readiness stages
 * ready_stage_count reports and which reason export_block_reason gives for blocking export.
 */
#include "gui/view_helpers/readiness.h"

#include <gtest/gtest.h>

#include "support/layout_frames.h"

namespace inkloom {
namespace {

struct Readiness_Case {
    const char* name;
    bool pages;
    bool images;
    bool layouts;
    std::int64_t ready;
    const char* block_reason;
};

// The fourth stage counts only when images and layouts are both staged (3 for images and layouts,
// 4 with pages too); the block reason ignores pages and names whichever of images ("panels") and
// layouts is missing.
TEST(Readiness, StagesCountAndExportBlock) {
    const Readiness_Case cases[] = {
        {"empty", false, false, false, 0, "need panels + layout"},
        {"script only", true, false, false, 1, "need panels + layout"},
        {"script and images", true, true, false, 2, "need layout"},
        {"everything", true, true, true, 4, ""},
        {"layouts without images", true, false, true, 2, "need panels"},
        {"layouts only", false, false, true, 1, "need panels"},
        {"images and layouts, no script", false, true, true, 3, ""},
    };
    for (const Readiness_Case& c : cases) {
        SCOPED_TRACE(c.name);
        App_Controller controller;
        test::stage_project(controller.state, c.pages, c.images, c.layouts);
        const Stage_Count count = ready_stage_count(controller);
        EXPECT_EQ(count.ready, c.ready);
        EXPECT_EQ(count.total, 4);
        EXPECT_EQ(export_block_reason(controller.state), c.block_reason);
    }
}

}  // namespace
}  // namespace inkloom
