#pragma once
// One phoneme of an English word as the CMU Pronouncing Dictionary and its letter-to-sound
// rules write it (Festival's names: "aa", "ch", "hh", ...).
#include <string>

struct Phone {
    std::string name;
    int stress = -1;  // vowels: 0 unstressed, 1 primary, 2 secondary; consonants -1
};
