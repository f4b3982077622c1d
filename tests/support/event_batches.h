#pragma once
// Sequences of what a user does (a key with its character, a press with its
// release, a notch, the window's close request), sent once one act a frame
// (the slow run) and once in batches, each batch read by one frame as a
// window stalled meanwhile reads them (the fast run); both must end alike.
//
// A stalled frame's events were all made while one picture was on screen,
// and each is judged against that picture: a question takes only the keys
// and presses made while it showed, a press acts on what lay under it
// there. Where the slow run's picture changes in a way the events notice,
// the user of the slow run saw something the stalled user did not, and the
// two rightly differ. So a batch holds only acts that the slow run read
// while the picture was, for them, the one the batch's first act was read
// with: a new batch starts where the slow run shows a question open, closed
// or replaced, where a press or a notch of the act met other parts than it
// would have met in that picture, at the window's close request (which a
// frame takes before its events), and where the frame's room for events
// would overflow. A notch moves the picture in both runs (a press after it
// is found anew where the notch scrolled): from the act after it on, the
// picture a batch's acts are held against is the one the slow run showed
// right after the notch.

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame_input.h"

namespace inkloom::test {

struct User_Act {
    std::vector<Input_Event> events;
    bool close = false;  // the window's close request (no events)
};

// The question the window shows (the frames read from now on answer it).
struct Question_On_Screen {
    bool shown = false;
    int asked = 0;             // which question
    bool keys_to_field = false;  // its keys go to a field instead
    bool operator==(const Question_On_Screen&) const = default;
};

// What the slow run's window showed when it read one act: its question, and
// what lay under every point of the sequence (act_points) in its picture.
struct Act_Screen {
    Question_On_Screen question;
    std::vector<Under_Point> under;
};

// The points of every press and notch of the acts, in order.
inline std::vector<Vector2> act_points(const std::vector<User_Act>& acts) {
    std::vector<Vector2> out;
    for (const User_Act& act : acts) {
        for (const Input_Event& e : act.events) {
            if (e.is_press() || e.is_wheel()) out.push_back({e.x, e.y});
        }
    }
    return out;
}

// What a picture has under every point, through the program's own hit test.
template <class Under_Of>
std::vector<Under_Point> unders_at(const std::vector<Vector2>& points, Under_Of under_of) {
    std::vector<Under_Point> out(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) under_of(points[k], out[k]);
    return out;
}

inline bool same_under(const Under_Point& a, const Under_Point& b) {
    return a.count == b.count && a.beneath_from == b.beneath_from && std::equal(a.ids.begin(), a.ids.begin() + a.count, b.ids.begin());
}

// The acts as batches [first, end): split as the header says, given what
// the slow run showed when it read each act (seen[i] for act i; acts the
// slow run never read, once its session ended, end the last batch).
inline std::vector<std::pair<std::size_t, std::size_t>> act_batches(const std::vector<User_Act>& acts,
                                                                    const std::vector<Act_Screen>& seen) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    const std::size_t read = std::min(acts.size(), seen.size());
    std::size_t first = 0;
    std::size_t events = 0;
    std::size_t point = 0;  // the first point of act i
    // The picture the batch's next act is judged against: its first act's,
    // or the one the slow run showed right after the batch's latest notch
    // (a notch moves the picture a press after it meets, in both runs).
    std::size_t judged_by = 0;
    for (std::size_t i = 0; i < read; ++i) {
        const User_Act& act = acts[i];
        std::size_t points = 0;
        bool notch = false;
        for (const Input_Event& e : act.events) {
            points += e.is_press() || e.is_wheel();
            notch = notch || e.is_wheel();
        }
        bool split = i > first && (act.close || !(seen[i].question == seen[first].question) ||
                                   events + act.events.size() > FRAME_EVENT_CAPACITY);
        for (std::size_t k = point; k < point + points && !split; ++k) {
            split = i > first && !same_under(seen[i].under[k], seen[judged_by].under[k]);
        }
        if (split) {
            out.emplace_back(first, i);
            first = i;
            judged_by = i;
            events = 0;
        }
        if (notch && i + 1 < read) judged_by = i + 1;
        events += act.events.size();
        point += points;
    }
    if (read > first) out.emplace_back(first, read);
    return out;
}

// "key65 'a' press@300,200 release notch+1 close ..." for a failure's message.
inline std::string describe_acts(const std::vector<User_Act>& acts) {
    std::string out;
    for (const User_Act& act : acts) {
        if (act.close) out += "close ";
        for (const Input_Event& e : act.events) {
            if (e.is_press()) {
                out += "press@" + std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y)) + " ";
            } else if (e.is_button()) {
                out += "release ";
            } else if (e.is_wheel()) {
                out += "notch" + std::to_string(static_cast<int>(e.wheel_y)) + "@" + std::to_string(static_cast<int>(e.x)) +
                       "," + std::to_string(static_cast<int>(e.y)) + " ";
            } else if (e.is_text()) {
                out += "'" + std::to_string(e.text) + "' ";
            } else {
                out += std::string(e.ctrl ? "ctrl+" : "") + "key" + std::to_string(e.key) + " ";
            }
        }
        out += "| ";
    }
    return out;
}

}  // namespace inkloom::test
