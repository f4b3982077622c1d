/*
 * Builds small comic projects for the desktop tests, each step taking and returning a Comic_State
 * by value. scripted makes the numbered panels, with_images gives each panel the same image entry,
 * and laid_out applies with_images and then the automatic page layout.
 */
#pragma once
// Small projects for the desktop tests: a script of numbered panels
// ("p1", "p2" ... in reading order), with images, and laid out.

#include <string>
#include <vector>

#include "core/layout.h"
#include "core/script_panels.h"
#include "core/state.h"

namespace inkloom::test {

// Every panel built here points at this one image.
inline constexpr const char* SAMPLE_IMAGE_URL = "https://images.example.test/p.png";

// Panel ids count across the whole script while panel_number restarts on each page: scripted(2, 3)
// gives ids p1 to p6, with page 2 holding p4, p5 and p6 numbered 1, 2 and 3.
inline Comic_State scripted(int pages, int panels_per_page) {
    Comic_State state = new_initial_state();
    state.story_idea = "bread on the moon";
    int n = 0;
    for (int p = 1; p <= pages; ++p) {
        Page page;
        page.page_number = p;
        for (int i = 1; i <= panels_per_page; ++i) {
            Panel panel;
            panel.panel_id = "p" + std::to_string(++n);
            panel.panel_number = i;
            panel.description = "panel " + std::to_string(n);
            page.panels.push_back(panel);
        }
        state.script.pages.push_back(page);
    }
    return state;
}

inline Comic_State with_images(Comic_State state) {
    for (const Panel& panel : collect_script_panels(state.script)) {
        state.panel_images[panel.panel_id] = {SAMPLE_IMAGE_URL, 1024, 1024, 1, ""};
    }
    return state;
}

inline Comic_State laid_out(Comic_State state) {
    state = with_images(std::move(state));
    // The layout is computed from the panels collected from the script, so it covers every panel
    // that scripted made.
    state.page_layouts = auto_layout_pages(collect_script_panels(state.script), state.page_size, state.story_genre, "");
    return state;
}

}  // namespace inkloom::test
