// The desktop's pipeline actions on a controller: the script and panel
// requests through the real clients against a fake curl first on PATH, the
// layout steps, the export with a quick image program, and the next-step
// and auto-all drivers.

#include "gui/actions/pipeline_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/character_parser.h"
#include "core/layout.h"
#include "core/state.h"
#include "gui/fake_platform.h"
#include "gui/refusals.h"
#include "gui/sample_projects.h"
#include "support/fake_services.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

namespace fs = std::filesystem;
using test::Fake_Services;
using test::Scoped_Env;

using test::laid_out;
using test::scripted;
using test::with_images;

// The url the shared sample images carry; the panel batch test expects every freshly generated
// image to carry it, and the single-panel test expects an untouched panel to keep it.
constexpr const char* IMAGE_URL = test::SAMPLE_IMAGE_URL;

// Keys unset, the working folder and TMPDIR in a fresh folder, a quick image
// program first on PATH for the exports.
class Pipeline_Actions : public test::Offline_Folder_Test {
protected:
    // Members of the base are built first, so dir.path() already names the fresh folder when this
    // runs; temporary files made during the exports then land inside that folder.
    Scoped_Env tmpdir{"TMPDIR", dir.path()};
    // write_fake_image_program runs before path_with_first, whose argument is the program's
    // location under image-bin, so the program exists before any export can look for it.
    Scoped_Env quick_images{"PATH", test::path_with_first(test::write_fake_image_program(dir.file("image-bin")))};
};

// Each row gives a starting project, an action taking the controller and the dirty flag, and the
// exact refusal text; the key-related rows rely on the fixture leaving both keys unset.
TEST_F(Pipeline_Actions, RefusalsChangeNothing) {
    test::expect_refusals({
        {"script without key", new_initial_state(),
         [](auto& c, bool* d) { return action_generate_deepseek_script(c, 2, d); },
         "DeepSeek key missing (set DEEPSEEK_API_KEY)"},
        {"panels without a script page", new_initial_state(),
         [](auto& c, bool* d) { return run_panels_action(c, nullptr, d); }, "Generate script before panels"},
        {"panels without key", scripted(1, 2), [](auto& c, bool* d) { return run_panels_action(c, nullptr, d); },
         "FAL_API_KEY not set"},
        {"one panel without key", scripted(1, 2),
         [](auto& c, bool* d) { return action_regenerate_panel(c, "p1", d); }, "FAL_API_KEY is missing"},
        {"describe an unknown panel", scripted(1, 2),
         [](auto& c, bool* d) { return action_update_panel_prompt(c, "p9", "x", d); }, "Panel not found"},
        {"layout without script panels", new_initial_state(),
         [](auto& c, bool* d) { return action_layout_auto(c, d); }, "No script panels for layout"},
        {"page pattern below 0", laid_out(scripted(1, 4)),
         [](auto& c, bool* d) { return action_regenerate_page_layout(c, -1, d); }, "Invalid layout page"},
        {"page pattern past the layouts", laid_out(scripted(1, 4)),
         [](auto& c, bool* d) { return action_regenerate_page_layout(c, 1, d); }, "Invalid layout page"},
        {"page pattern of an empty page",
         [] {
             // Built by a lambda called in place so the row can hold a laid-out page whose panel
             // list is emptied: the index 0 is valid, so the refusal must come from the empty
             // page, not the range check.
             Comic_State s = laid_out(scripted(1, 4));
             s.page_layouts[0].panels.clear();
             return s;
         }(),
         [](auto& c, bool* d) { return action_regenerate_page_layout(c, 0, d); }, "Page has no panels"},
    });
}

TEST_F(Pipeline_Actions, PanelDescriptionAndLayoutChangeTheProject) {
    // scripted(2, 3) numbers panels across pages, p1 to p3 on the first page and p4 to p6 on the
    // second, so p5 is pages[1].panels[1], as checked below.
    App_Controller c = new_controller(with_images(scripted(2, 3)));
    bool dirty = false;
    EXPECT_EQ(action_update_panel_prompt(c, "p5", "a new view", &dirty), "Panel description updated");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.script.pages[1].panels[1].description, "a new view");

    dirty = false;
    // Copied before the layout so the comparison below shows that auto layout moves the current
    // step without adding a completed one.
    const std::vector<Workflow_Step> completed = c.state.workflow.completed_steps;
    EXPECT_EQ(action_layout_auto(c, &dirty), "Auto layout generated");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.active_screen, App_Screen::Layout);
    EXPECT_EQ(c.state.workflow.current_step, Workflow_Step::Layout);
    EXPECT_EQ(c.state.workflow.completed_steps, completed);
    // Equal to the layout built from the unchanged script, so a new panel description has no
    // effect on the layout.
    EXPECT_EQ(c.state.page_layouts, laid_out(scripted(2, 3)).page_layouts);
}

TEST_F(Pipeline_Actions, LayoutWrapperChecksReadinessAndMarksEveryAttempt) {
    App_Controller c = new_controller(new_initial_state());
    bool dirty = false;
    // With readiness false the wrapper refuses before calling the layout action and leaves dirty
    // alone.
    EXPECT_EQ(run_layout_action(c, false, dirty), "Generate panels before layout");
    EXPECT_FALSE(dirty);
    // With readiness true the action itself refuses for lack of script panels, yet the attempt
    // still marks the project dirty.
    EXPECT_EQ(run_layout_action(c, true, dirty), "No script panels for layout");
    EXPECT_TRUE(dirty);
}

// Each press moves the page to the next of the eight patterns that holds its
// panels, and the page's cells are that pattern's own.
TEST_F(Pipeline_Actions, PagePatternStepsThroughTheEightPatterns) {
    // One row per starting page: how many panels it has, its pattern before the first press, and
    // the pattern expected after each press in turn.
    struct Case {
        const char* name;
        int panels;
        const char* pattern;  // the page's pattern before the first press
        std::vector<std::string> presses;
    };
    // Tracing the rows: one panel cycles through all eight and is back at splash-page after eight
    // presses; four panels return to grid-2x2 after six, so six patterns hold four; nine panels
    // fit only western-3x3, so every press lands on the pattern the page already had.
    const std::vector<Case> cases{
        {"one panel visits all eight", 1, "splash-page",
         {"webtoon-scroll", "western-3x3", "dialogue-heavy", "cinematic-widescreen", "grid-2x2", "manga-3-tier",
          "action-dynamic", "splash-page"}},
        {"four panels skip the smaller ones", 4, "grid-2x2",
         {"manga-3-tier", "action-dynamic", "western-3x3", "dialogue-heavy", "cinematic-widescreen", "grid-2x2"}},
        {"five panels from the manga tiers", 5, "manga-3-tier", {"action-dynamic", "western-3x3"}},
        {"an id that names no pattern starts at the second", 4, "grid-3x3", {"manga-3-tier"}},
        {"nine panels fit only one pattern", 9, "western-3x3", {"western-3x3", "western-3x3"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Comic_State state = laid_out(scripted(1, k.panels));
        state.page_layouts[0].pattern_id = k.pattern;
        App_Controller c = new_controller(state);
        for (const std::string& expected : k.presses) {
            // Reset before each press so every single press, not just the first, is shown to mark
            // the project.
            bool dirty = false;
            EXPECT_EQ(action_regenerate_page_layout(c, 0, &dirty), "Layout page regenerated");
            EXPECT_TRUE(dirty);
            const Page_Layout& page = c.state.page_layouts[0];
            ASSERT_EQ(page.pattern_id, expected);
            const Layout_Pattern pattern = get_layout_pattern_by_id(expected);
            // Asserted so the cell comparison below is made against a pattern whose id really is
            // the expected one.
            ASSERT_EQ(pattern.id, expected);
            // Panel i of the page is expected to take cell i of the pattern, in order.
            for (std::size_t i = 0; i < page.panels.size(); ++i) EXPECT_EQ(page.panels[i].layout_cell, pattern.cells[i]);
        }
    }
}

TEST_F(Pipeline_Actions, ExportSucceedsOrLeavesItsProgressAt90) {
    App_Controller blocked = new_controller(scripted(1, 2));
    // scripted(1, 2) has a script but no layouts, so the export fails early; it has left
    // generation progress at 90 and switched generating off, and the screen stays on Story.
    const std::string failure = action_export(blocked, "out/none.pdf", Export_Format::PDF);
    EXPECT_EQ(failure, "no layouts available for export");
    EXPECT_FALSE(blocked.state.workflow.is_generating);
    EXPECT_EQ(blocked.state.workflow.generation_progress, 90.0f);
    EXPECT_EQ(blocked.active_screen, App_Screen::Story);

    Fake_Services services;  // downloads of the panel images
    // The blocked export above ran before any fake service existed, so it must have failed without
    // making a request.
    App_Controller c = new_controller(laid_out(scripted(1, 2)));
    EXPECT_EQ(action_export(c, "out/comic.cbz", Export_Format::CBZ), "Exported CBZ");
    // The test never creates the out folder, so the successful export makes it inside the working
    // folder.
    EXPECT_TRUE(fs::is_regular_file(dir.file("out/comic.cbz")));
    EXPECT_EQ(c.active_screen, App_Screen::Export);
    EXPECT_EQ(c.state.workflow.current_step, Workflow_Step::Complete);
    EXPECT_EQ(c.state.workflow.generation_progress, 100.0f);
    EXPECT_FALSE(c.state.workflow.is_generating);
    EXPECT_EQ(c.state.export_format, Export_Format::CBZ);
}

TEST_F(Pipeline_Actions, NextHintFollowsTheProject) {
    // One hint per stage: nothing yet, a script only, a script with images, then a laid-out
    // project.
    EXPECT_EQ(gui_next_hint(new_controller(new_initial_state())), "generate script");
    EXPECT_EQ(gui_next_hint(new_controller(scripted(1, 1))), "generate panels");
    EXPECT_EQ(gui_next_hint(new_controller(with_images(scripted(1, 1)))), "layout auto");
    EXPECT_EQ(gui_next_hint(new_controller(laid_out(scripted(1, 1)))), "export pdf");
}

TEST_F(Pipeline_Actions, AutoAllWithoutImageKeyCannotComplete) {
    // A script without images makes panels the next step, and that step needs the image key the
    // fixture leaves unset.
    App_Controller c = new_controller(scripted(1, 2));
    EXPECT_EQ(action_run_next(c, "out/a.pdf", Export_Format::PDF, 2), "FAL API key missing");
    EXPECT_EQ(action_run_auto_all(c, "out/a.pdf", Export_Format::PDF, 2), "Auto-all could not complete");
    // Standing on the Export screen proves nothing: only an export completes.
    c.active_screen = App_Screen::Export;
    // Even on the Export screen the next step is not an export: the project has no images or
    // layout, so exported stays false.
    const Export_Outcome step = run_next_step(c, "out/a.pdf", Export_Format::PDF, 2);
    EXPECT_FALSE(step.exported);
    EXPECT_EQ(action_run_auto_all(c, "out/a.pdf", Export_Format::PDF, 2), "Auto-all could not complete");
    // Neither driver wrote anything at the requested path.
    EXPECT_FALSE(fs::exists(dir.file("out/a.pdf")));
}

TEST_F(Pipeline_Actions, ExportWrapperNormalisesRefusesAndStamps) {
    test::Scoped_Fake_Platform platform;
    platform.state().now = 33.0;
    App_Controller c = new_controller(laid_out(scripted(1, 2)));
    // Leading and trailing spaces and a .pdf extension, both changed by the wrapper before it
    // decides anything.
    std::string path = "  out/comic.pdf ";
    bool dirty = false;
    double last_export_at = -1.0;
    // Readiness false refuses, yet the path is already normalised: trimmed, with PNG giving
    // "out/comic.zip", while dirty and the export time are left untouched.
    EXPECT_EQ(run_export_action(c, path, Export_Format::PNG, false, dirty, last_export_at),
              "Export blocked: generate panels + layout first");
    EXPECT_EQ(path, "out/comic.zip");
    EXPECT_FALSE(dirty);
    EXPECT_EQ(last_export_at, -1.0);

    // A failed export still marks the project, but stamps no export time.
    c.state.page_layouts[0].panels[0].panel_id = "gone";
    c.state.panel_images.clear();
    const std::string failed = run_export_action(c, path, Export_Format::PNG, true, dirty, last_export_at);
    // rfind with position 0 tests for a prefix: the message must not start with "Exported".
    EXPECT_NE(failed.rfind("Exported", 0), 0u) << failed;
    EXPECT_TRUE(dirty);
    EXPECT_EQ(last_export_at, -1.0);
}

TEST_F(Pipeline_Actions, DriversMarkEveryStepAndStampOnlyAnExport) {
    test::Scoped_Fake_Platform platform;
    platform.state().now = 12.0;
    App_Controller c = new_controller(with_images(scripted(1, 2)));
    c.active_screen = App_Screen::Export;
    // An empty path is filled with the default for the format, "./comic.cbz" for CBZ, as checked
    // below.
    std::string path = "";
    bool dirty = false;
    double last_export_at = -1.0;
    // The project has images but no layout, so despite the Export screen the next step is the
    // layout; it marks dirty but stamps no export time.
    EXPECT_EQ(run_next_action(c, path, Export_Format::CBZ, 2, dirty, last_export_at), "Auto layout generated");
    EXPECT_EQ(path, "./comic.cbz");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(last_export_at, -1.0);

    // Standing on the Export screen with a failing step stamps nothing.
    App_Controller stuck = new_controller(scripted(1, 2));
    stuck.active_screen = App_Screen::Export;
    dirty = false;
    // stuck has no images and no image key, so auto-all stops at the panels step; the attempt
    // still marks dirty.
    EXPECT_EQ(run_auto_all_action(stuck, path, Export_Format::CBZ, 2, dirty, last_export_at),
              "Auto-all could not complete");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(last_export_at, -1.0);

    Fake_Services services;
    // c was laid out by the first press, so this press exports, and the stamp is the fake clock's
    // 12.0.
    EXPECT_EQ(run_next_action(c, path, Export_Format::CBZ, 2, dirty, last_export_at), "Exported CBZ");
    EXPECT_EQ(last_export_at, 12.0);
    EXPECT_TRUE(fs::is_regular_file(dir.file("comic.cbz")));
}

class Pipeline_Online : public Pipeline_Actions {
protected:
    // Present in every online test, so the chat and image requests made through the clients get
    // answers.
    Fake_Services services;
};

TEST_F(Pipeline_Online, ScriptReplacesScriptAndCharacters) {
    App_Controller c = new_controller(scripted(3, 1));
    // Emptied so the check below shows the characters are rebuilt from the new script's character
    // descriptions, not kept from before.
    c.state.characters = {};
    bool dirty = false;
    EXPECT_EQ(action_generate_deepseek_script(c, 2, &dirty), "Generated DeepSeek script with 1 characters, 2 pages");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.script.title, "Moon Bakery");
    EXPECT_EQ(c.state.characters, update_all_characters_from_descriptions(c.state.script.characters));
    EXPECT_EQ(c.state.characters[0].prompt_template.hair_color, "red");
    EXPECT_EQ(c.active_screen, App_Screen::Script);
    EXPECT_EQ(c.state.workflow.current_step, Workflow_Step::Script_Review);
    EXPECT_TRUE(c.state.workflow.completed_steps.empty());
    // Exactly one chat request and no image request.
    EXPECT_EQ(services.log(), "chat\n");
}

TEST_F(Pipeline_Online, ScriptFailureKeepsTheOldScript) {
    App_Controller c = new_controller(scripted(3, 1));
    const Comic_State before = c.state;
    // A 400 with an error message; the action's text carries both the status and that message.
    services.answer_chat(400, R"({"error":{"message":"bad request"}})");
    bool dirty = false;
    EXPECT_EQ(action_generate_deepseek_script(c, 2, &dirty),
              "DeepSeek script failed: deepseek request failed (400): bad request");
    // The whole state is compared, so a partly applied script would show up here.
    EXPECT_EQ(c.state, before);
    EXPECT_FALSE(dirty);
}

TEST_F(Pipeline_Online, PanelBatchReplacesTheImagesOrKeepsThemWhole) {
    // Two pages of four panels: eight images.
    Comic_State eight = with_images(scripted(2, 4));
    // Changed so that a batch which replaced even p1 before failing would differ from the saved
    // copy.
    eight.panel_images.at("p1").url = "https://images.example.test/old.png";
    App_Controller c = new_controller(eight);
    // The third panel fails: nothing of the batch is kept.
    services.answer_image_at(2, 400, R"({"detail":"no"})");
    bool dirty = false;
    const std::string failed = run_panels_action(c, nullptr, &dirty);
    EXPECT_EQ(failed.rfind("FAL panels failed: fal request failed (400)", 0), 0u) << failed;
    EXPECT_EQ(c.state, eight);
    EXPECT_FALSE(dirty);

    // Six script panels now: exactly six images afterwards.
    c.state.script = scripted(2, 3).script;
    Fake_Services fresh;
    Fal_Generation_Queue queue = new_fal_queue(1);
    EXPECT_EQ(run_panels_action(c, &queue, &dirty), "Generated 6 panels via FAL");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.panel_images.size(), 6u);
    EXPECT_EQ(c.state.panel_images.at("p1").url, IMAGE_URL);
    EXPECT_EQ(queue.in_flight, 0);
    // The first image request recorded by fresh names the model the batch asked for.
    EXPECT_NE(fresh.image_request(0).find("fal-ai/fast-sdxl"), std::string::npos);
}

TEST_F(Pipeline_Online, OnePanelIsRegeneratedByItsScriptId) {
    Comic_State state = with_images(scripted(1, 2));
    // An image under an id no script panel has: regeneration looks the id up in the script, so it
    // is refused.
    state.panel_images["ghost"] = {IMAGE_URL, 1, 1, 1, ""};
    App_Controller c = new_controller(state);
    bool dirty = false;
    EXPECT_EQ(action_regenerate_panel(c, "ghost", &dirty), "Panel not found");
    EXPECT_FALSE(dirty);

    services.answer_image(200, Fake_Services::image_reply("https://images.example.test/new.png"));
    EXPECT_EQ(action_regenerate_panel(c, "p2", &dirty), "Generated panel p2");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(c.state.panel_images.at("p2").url, "https://images.example.test/new.png");
    // Only p2 changed; p1 keeps the url it had.
    EXPECT_EQ(c.state.panel_images.at("p1").url, IMAGE_URL);

    services.answer_image(400, R"({"detail":"no"})");
    const Comic_State before = c.state;
    // No dirty pointer is passed here; the failure leaves the whole state as it was.
    EXPECT_EQ(action_regenerate_panel(c, "p1").rfind("FAL fail: fal request failed (400)", 0), 0u);
    EXPECT_EQ(c.state, before);
}

TEST_F(Pipeline_Online, AutoAllWalksFromAnIdeaToTheExport) {
    App_Controller c = new_controller(new_initial_state());
    c.state.story_idea = "bread on the moon";
    // action_run_auto_all writes to the path as given, so the file keeps its .pdf name while its
    // format is CBZ.
    EXPECT_EQ(action_run_auto_all(c, "out/walk.pdf", Export_Format::CBZ, 2), "Auto-all complete: Exported CBZ");
    EXPECT_TRUE(fs::is_regular_file(dir.file("out/walk.pdf")));
    EXPECT_EQ(c.state.export_format, Export_Format::CBZ);
    // Both panels got the same url from the service: the export downloads it once.
    EXPECT_EQ(services.log(), "chat\nimage\nimage\ndownload\n");
}

}  // namespace
}  // namespace inkloom
