/*
 * Builds a one-page project from given ids, and writes its file with those ids' exact bytes in it.
 * The document is written with tokens such as "@p0@" or "@c2@" in every id's place, so the writer
 * never handles the given bytes. Each token is then replaced in the text by its id. The "@" on
 * both sides keeps "@p1@" from matching inside "@p10@".
 */
#include "support/raw_id_projects.h"

#include "adapters/storage_document.h"

namespace inkloom::test {

namespace {

// A stand-in for an id in the document's text, swapped for the id's own
// bytes once written, as a tool that writes them unchanged would.
std::string token(char kind, std::size_t i) { return "@" + std::string(1, kind) + std::to_string(i) + "@"; }

}  // namespace

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    // Searching on from at + to.size() skips the inserted text, so a to that contains from is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

Comic_State project_of(const Ids& ids) {
    Comic_State s;
    s.project.project_id = "proj_ids";
    Page page{1, Layout_Type::Grid, {}};
    Page_Layout layout{1, "grid-2x2", {}, 2480, 3508};
    // Panel i is spoken by character i modulo their count, so three panels and two characters give
    // speakers 0, 1, 0. With no characters the speaker is "".
    const auto speaker = [&](std::size_t i) { return ids.characters.empty() ? "" : ids.characters[i % ids.characters.size()]; };
    for (std::size_t i = 0; i < ids.panels.size(); ++i) {
        const std::string& id = ids.panels[i];
        const std::string n = std::to_string(i);
        Panel panel;
        panel.panel_id = id;
        panel.panel_number = static_cast<std::int64_t>(i + 1);
        panel.characters_present = ids.characters;
        panel.dialogue = {Dialogue{.speaker_id = speaker(i), .text = "line " + n}};
        page.panels.push_back(panel);
        layout.panels.push_back({id, panel.panel_number, {0.5f, 0.0f, 0.5f, 0.5f}});
        // Picture, error and bubble are keyed by the panel's id, so duplicate panel ids leave one
        // entry for each.
        s.panel_images[id] = Panel_Image{.url = "https://cdn.example/picture" + n + ".png", .width = 8, .height = 8};
        s.panel_errors[id] = "error " + n;
        // A non-empty bubbles list must hold at least one id for each panel, since it is indexed
        // by i. An empty one gives "bubble0", "bubble1" and so on.
        s.speech_bubbles[id] = {Speech_Bubble{.id = ids.bubbles.empty() ? "bubble" + n : ids.bubbles[i],
                                              .panel_id = id,
                                              .text = "bubble " + n,
                                              .speaker_id = speaker(i)}};
    }
    // These keys name no panel, so panel_errors holds entries that no panel reaches.
    for (std::size_t k = 0; k < ids.orphans.size(); ++k) s.panel_errors[ids.orphans[k]] = "orphan " + std::to_string(k);
    for (std::size_t j = 0; j < ids.characters.size(); ++j) {
        Character c;
        c.id = ids.characters[j];
        c.name = "name " + std::to_string(j);
        // Character j first appears in panel j modulo the panel count, so two panels and three
        // characters give panels 0, 1, 0.
        c.first_appearance_panel = ids.panels.empty() ? "" : ids.panels[j % ids.panels.size()];
        s.script.characters.push_back(c);
    }
    s.characters = s.script.characters;
    s.script.pages = {page};
    s.page_layouts = {layout};
    return s;
}

std::string file_with_raw_ids(const Ids& ids) {
    Ids tokens;
    for (std::size_t i = 0; i < ids.panels.size(); ++i) tokens.panels.push_back(token('p', i));
    for (std::size_t i = 0; i < ids.characters.size(); ++i) tokens.characters.push_back(token('c', i));
    for (std::size_t i = 0; i < ids.bubbles.size(); ++i) tokens.bubbles.push_back(token('b', i));
    for (std::size_t i = 0; i < ids.orphans.size(); ++i) tokens.orphans.push_back(token('o', i));
    // Every id in the written text is a token, and each is distinct by its kind and index.
    std::string text = write_project_document(CURRENT_PROJECT_SCHEMA_VERSION, "assets", project_of(tokens));
    // Replacing each kind in turn gives each token its own id, byte for byte.
    for (std::size_t i = 0; i < ids.panels.size(); ++i) replace_all(text, token('p', i), ids.panels[i]);
    for (std::size_t i = 0; i < ids.characters.size(); ++i) replace_all(text, token('c', i), ids.characters[i]);
    for (std::size_t i = 0; i < ids.bubbles.size(); ++i) replace_all(text, token('b', i), ids.bubbles[i]);
    for (std::size_t i = 0; i < ids.orphans.size(); ++i) replace_all(text, token('o', i), ids.orphans[i]);
    return text;
}

}  // namespace inkloom::test
