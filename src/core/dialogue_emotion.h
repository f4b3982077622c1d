#pragma once
// A dialogue line's emotion as each program keeps it. inkloom and
// inkloom-lite keep the Emotion a free word stands for (parse_emotion);
// inkloom-classic keeps the word itself, as it came, in emotion_word, and
// leaves the enumeration at its default.

#include <string>
#include <string_view>

#include "core/types.h"

namespace inkloom {

// The line's emotion from a free word ("neutral", a script service's "Quietly furious").
void set_emotion_word(Dialogue& line, std::string_view word);

// A line of dialogue with its emotion given as a word.
Dialogue dialogue_line(std::string speaker_id, std::string text, Bubble_Type bubble_type, std::string_view emotion);

// The lower-case word of an Emotion ("happy" .. "determined"): what
// inkloom-classic takes for a line whose emotion was stored as a number.
std::string_view emotion_word_of(Emotion emotion);

}  // namespace inkloom
