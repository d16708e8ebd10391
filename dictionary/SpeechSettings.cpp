/*
 * Gives callers one shared settings object, built on the first call.
 */
#include "dictionary/SpeechSettings.h"

SpeechSettings& TheSpeechSettings() {
    static SpeechSettings settings;
    return settings;
}
