#pragma once
// A reading as a user writes it, turned into the form the dictionary file stores.
#include <string>

// A reading as the user typed it (code page 932) with its hiragana, full-width katakana,
// their small forms, ゛ ゜ and ー turned into half-width katakana as the reading
// conversion writes them; every other character stays for the cleaning.
std::string HalfWidthReading(const std::string& typed);
