#include "speech/SpeechState.h"

SpeechState& TheSpeechState() {
    static SpeechState state{};  // zero at start-up
    return state;
}
