// inkloom-lite's desktop panel batch asks for its fixed art style, whatever
// the project's style.

#include <gtest/gtest.h>

#include "core/state.h"
#include "gui/actions/pipeline_actions.h"
#include "support/fake_services.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

// Builds an initial state with the given art style and one grid page holding a single panel p1, so
// one batch generates exactly one panel.
Comic_State one_panel(const std::string& art_style) {
    Comic_State state = new_initial_state();
    state.art_style = art_style;
    Panel panel;
    panel.panel_id = "p1";
    panel.description = "a lighthouse";
    state.script.pages = {{1, Layout_Type::Grid, {panel}}};
    return state;
}

class Lite_Panels : public test::Offline_Folder_Test {
protected:
    test::Fake_Services services;
};

TEST_F(Lite_Panels, BatchUsesTheFixedArtStyle) {
    App_Controller noir = new_controller(one_panel("noir"));
    ASSERT_EQ(run_panels_action(noir), "Generated 1 panels via FAL");
    // The second project's style differs from the first's, so identical requests can only come
    // from a style that ignores the project.
    App_Controller fixed = new_controller(one_panel("digital art, comic style"));
    ASSERT_EQ(run_panels_action(fixed), "Generated 1 panels via FAL");
    // Both requests are identical and the first never mentions noir, so the project's own style
    // never reaches the image request.
    EXPECT_EQ(services.image_request(0), services.image_request(1));
    EXPECT_EQ(services.image_request(0).find("noir"), std::string::npos);
}

}  // namespace
}  // namespace inkloom
