/*
 * These tests cover the console's report texts: the next-step hint, the Ready, Plan and Doctor
 * reports, two small name helpers, and the flattening of script pages into panel lists. state_with
 * builds states that hold any mix of script, images and layouts, including mixes the pipeline
 * would not make, so each test shows which of these a hint or report reads. The hint is checked
 * two ways: as a pure function of pipeline facts plus two key flags, and through the controller,
 * where the keys come from the environment or a .env file. Doctor is driven by a fake which placed
 * alone on PATH.
 */
#include "app/console_reports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/console_hint.h"
#include "core/script_panels.h"
#include "core/state.h"
#include "shared/config.h"
#include "support/test_support.h"
#include "ui/controller.h"

namespace inkloom {
namespace {

using test::Scoped_Cwd;
using test::Scoped_Env;
using test::Temp_Dir;

// A working folder without .env and both service keys unset.
using Console_Reports = test::Offline_Folder_Test;

// Each flag adds its part on its own, so a state can have layouts without images or images without
// a script. The image key matches the single panel's id, and the file URL is never opened.
Comic_State state_with(bool script, bool images, bool layouts) {
    Comic_State state = new_initial_state();
    if (script) state.script.pages.push_back(Page{1, Layout_Type::Grid, {Panel{.panel_id = "p1"}}});
    if (images) state.panel_images["p1"] = Panel_Image{.url = "file:///tmp/p1.png"};
    if (layouts) state.page_layouts.push_back(Page_Layout{.page_number = 1});
    return state;
}

TEST(ConsoleHint, OneRowPerStateOfThePipeline) {
    struct Case {
        bool script, images, layouts, script_key, image_key;
        std::string hint;
    };
    // Without a script the hint always asks for one: the local two-page script unless the script
    // key is set, then four pages online; the image key alone changes nothing. The panel row goes
    // online only with the image key. The layout and export rows ignore both keys.
    const Case cases[] = {
        {false, false, false, false, false, "next: generate script local 2"},
        {false, false, false, true, false, "next: generate script 4"},
        {false, false, false, false, true, "next: generate script local 2"},
        // Images and layouts without a script: back to the script.
        {false, true, true, false, true, "next: generate script local 2"},
        {false, true, true, true, false, "next: generate script 4"},
        {true, false, false, false, false, "next: generate panels local"},
        {true, false, false, true, false, "next: generate panels local"},
        {true, false, false, false, true, "next: generate panels"},
        // Layouts without images: back to the panels.
        {true, false, true, true, true, "next: generate panels"},
        {true, true, false, false, false, "next: layout auto"},
        {true, true, false, true, true, "next: layout auto"},
        {true, true, true, false, false, "next: export pdf ./comic.pdf"},
        {true, true, true, true, true, "next: export pdf ./comic.pdf"},
    };
    for (const Case& c : cases) {
        // hint_for takes the keys as arguments, so this table needs no environment and runs as a
        // plain TEST.
        const Pipeline_Facts facts = pipeline_facts(state_with(c.script, c.images, c.layouts));
        EXPECT_EQ(hint_for(facts, c.script_key, c.image_key), c.hint)
            << c.script << c.images << c.layouts << " keys " << c.script_key << c.image_key;
    }
}

TEST_F(Console_Reports, HintAndPlanReadTheKeysOfTheConfiguration) {
    const App_Controller fresh = new_controller(new_initial_state());
    // The fixture has unset both keys and the working folder has no .env, so the fresh state gets
    // the local hint.
    EXPECT_EQ(std::string(next_action_hint(fresh)), "next: generate script local 2");
    EXPECT_EQ(plan_report(fresh),
              "Plan\n- [no ] 1) Script\n- [no ] 2) Panels\n- [no ] 3) Layout\n- [no ] 4) Export\n"
              "next: generate script local 2");
    {
        // The key is set only for this block; the scoped override restores the unset state when
        // the block ends.
        Scoped_Env key("DEEPSEEK_API_KEY", "sk-test");
        EXPECT_EQ(std::string(next_action_hint(fresh)), "next: generate script 4");
    }
    const App_Controller scripted = new_controller(state_with(true, false, false));
    EXPECT_EQ(std::string(next_action_hint(scripted)), "next: generate panels local");
    {
        // A key from the .env file counts too.
        test::write_file(dir.file(".env"), "FAL_API_KEY=fal-test\n");
        // Drops the cached .env contents so the file written just above is read by the next hint.
        reset_dotenv_cache_for_tests();
        EXPECT_EQ(std::string(next_action_hint(scripted)), "next: generate panels");
    }
}

TEST(ConsoleReports, ReadyAndPlanMarkWhatExists) {
    struct Case {
        bool script, images, layouts;
        std::string ready;
        std::string plan_marks;
    };
    const Case cases[] = {
        {false, false, false,
         "Ready\n- script generated: no\n- panel images generated: no\n- layout generated: no\n- export ready: no",
         "no |no |no |no "},
        {true, true, false,
         "Ready\n- script generated: yes\n- panel images generated: yes\n- layout generated: no\n- export ready: no",
         "yes|yes|no |no "},
        {true, false, true,
         "Ready\n- script generated: yes\n- panel images generated: no\n- layout generated: yes\n- export ready: no",
         "yes|no |yes|no "},
        // Export readiness looks at images and layouts only.
        {false, true, true,
         "Ready\n- script generated: no\n- panel images generated: yes\n- layout generated: yes\n- export ready: yes",
         "no |yes|yes|yes"},
    };
    for (const Case& c : cases) {
        const App_Controller controller = new_controller(state_with(c.script, c.images, c.layouts));
        EXPECT_EQ(build_ready_report(controller), c.ready);
        const std::string m = c.plan_marks;
        // The marks are four three-character fields joined by "|", read at offsets 0, 4, 8 and 12:
        // "yes|no |yes|no " gives "yes", "no ", "yes" and "no ". The plan ends with the hint line.
        const std::string expected_plan = "Plan\n- [" + m.substr(0, 3) + "] 1) Script\n- [" + m.substr(4, 3) +
                                          "] 2) Panels\n- [" + m.substr(8, 3) + "] 3) Layout\n- [" +
                                          m.substr(12, 3) + "] 4) Export\n" + next_action_hint(controller);
        EXPECT_EQ(plan_report(controller), expected_plan);
    }
}

TEST_F(Console_Reports, DoctorProbesToolsThroughWhich) {
    // A `which` of the test's own decides which tools exist.
    Temp_Dir bin;
    // curl exits 0, any other name exits 1, and "killed" ends its own shell with a signal, so a
    // probe that dies counts as a missing tool.
    test::write_script(bin.file("which"),
                       "case \"$1\" in\n"
                       "  curl) exit 0 ;;\n"
                       "  killed) kill -9 $$ ;;\n"
                       "  *) exit 1 ;;\n"
                       "esac\n");
    // PATH holds only the fake, so no real tool can answer the probes.
    Scoped_Env path("PATH", bin.path());
    EXPECT_TRUE(command_available("curl"));
    EXPECT_FALSE(command_available("python3"));
    EXPECT_FALSE(command_available("killed"));
    // Both keys are unset by the fixture, so the key lines read no.
    EXPECT_EQ(build_doctor_report(), "Doctor\n- deepseek key: no\n- fal key: no\n- curl: yes\n- python3: no");
    {
        Scoped_Env keys("DEEPSEEK_API_KEY", "sk-secret");
        Scoped_Env fal("FAL_API_KEY", "fal-secret");
        const std::string report = build_doctor_report();
        EXPECT_EQ(report, "Doctor\n- deepseek key: yes\n- fal key: yes\n- curl: yes\n- python3: no");
    }
    // Without any `which` on the search path every tool reads "no".
    Scoped_Env empty_path("PATH", dir.path());
    EXPECT_FALSE(command_available("curl"));
    EXPECT_EQ(build_doctor_report(), "Doctor\n- deepseek key: no\n- fal key: no\n- curl: no\n- python3: no");
}

TEST(ConsoleReports, SmallNames) {
    EXPECT_STREQ(bool_text(true), "yes");
    EXPECT_STREQ(bool_text(false), "no");
    EXPECT_STREQ(export_format_name(Export_Format::PDF), "pdf");
    EXPECT_STREQ(export_format_name(Export_Format::CBZ), "cbz");
    EXPECT_STREQ(export_format_name(Export_Format::PNG), "png");
    // A value outside the enum falls back to "pdf".
    EXPECT_STREQ(export_format_name(static_cast<Export_Format>(9)), "pdf");
}

TEST(ConsolePanels, FlattenPagesInOrder) {
    Comic_Script script;
    // Two pages share number 1 and page 3 has no panels, to show how duplicate numbers and empty
    // pages are handled.
    script.pages = {
        Page{1, Layout_Type::Grid, {Panel{.panel_id = "a"}, Panel{.panel_id = "b"}}},
        Page{2, Layout_Type::Grid, {Panel{.panel_id = "c"}}},
        Page{1, Layout_Type::Grid, {Panel{.panel_id = "d"}}},  // a second page numbered 1
        Page{3, Layout_Type::Grid, {}},
    };
    const auto ids = [](const std::vector<Panel>& panels) {
        std::vector<std::string> out;
        for (const Panel& p : panels) out.push_back(p.panel_id);
        return out;
    };
    using V = std::vector<std::string>;
    // Flattening keeps page order, then panel order within each page.
    EXPECT_EQ(ids(collect_script_panels(script)), (V{"a", "b", "c", "d"}));
    // Every page with the matching number contributes, in script order, so the second page 1 adds
    // "d".
    EXPECT_EQ(ids(collect_script_panels_for_page(script, 1)), (V{"a", "b", "d"}));
    EXPECT_EQ(ids(collect_script_panels_for_page(script, 2)), (V{"c"}));
    EXPECT_EQ(ids(collect_script_panels_for_page(script, 3)), (V{}));
    // A page number that no page has, 0 or 9 here, gives an empty list rather than an error.
    EXPECT_EQ(ids(collect_script_panels_for_page(script, 0)), (V{}));
    EXPECT_EQ(ids(collect_script_panels_for_page(script, 9)), (V{}));
    EXPECT_EQ(ids(collect_script_panels(Comic_Script{})), (V{}));
}

}  // namespace
}  // namespace inkloom
