#pragma once
#include <cstdint>

// Speed: the interval in milliseconds between two speech steps (0 to 1000, larger is
// slower). Repeat: 0 = ON (start over at the end), 1 = OFF. Repeat is never stored.
struct SpeechSettings {
    int32_t speed = 200;
    int32_t repeat = 1;
};

constexpr int32_t REPEAT_ON = 0;
constexpr int32_t REPEAT_OFF = 1;
