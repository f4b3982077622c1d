/*
 * Stores a dialogue line's emotion in the form the build profile selects, and maps an Emotion back
 * to its word.
 */
#include "core/dialogue_emotion.h"

#include <utility>

#include "core/prompt_consts.h"
#include "shared/profile.h"

namespace inkloom {

void set_emotion_word(Dialogue& line, std::string_view word) {
    // Only one of the two fields is written; the other keeps its default.
    if (build_profile().emotion_as_text) {
        line.emotion_word = std::string(word);
    } else {
        line.emotion = parse_emotion(word);
    }
}

Dialogue dialogue_line(std::string speaker_id, std::string text, Bubble_Type bubble_type, std::string_view emotion) {
    Dialogue line;
    line.speaker_id = std::move(speaker_id);
    line.text = std::move(text);
    line.bubble_type = bubble_type;
    set_emotion_word(line, emotion);
    return line;
}

std::string_view emotion_word_of(Emotion emotion) {
    switch (emotion) {
        case Emotion::Happy: return "happy";
        case Emotion::Sad: return "sad";
        case Emotion::Angry: return "angry";
        case Emotion::Surprised: return "surprised";
        case Emotion::Neutral: return "neutral";
        case Emotion::Determined: return "determined";
    }
    // Reached only for a value outside the six named enumerators.
    return "neutral";
}

}  // namespace inkloom
