#pragma once
// English sounds in katakana as Japanese writes loanwords: the phonemes of a word (the CMU
// dictionary's, or its letter-to-sound rules') as morae, and the letters' names as a
// listener says them when a word is spelt. The results are half-width katakana in code
// page 932, as the dictionary file stores readings.
#include <string>
#include <vector>

#include "reading/Phone.h"

// The reading of phones: a consonant with the vowel after it is one mora (s er -> ｻｰ), a
// consonant with none gets the vowel Japanese adds (k -> ｸ, t -> ﾄ), a final or
// pre-consonant stop after a short vowel doubles (l ih n ah k s -> ﾘﾅｯｸｽ), r after a
// vowel lengthens it, and long or stressed vowels take ｰ. Unknown phonemes are dropped.
std::string KanaOfPhones(const std::vector<Phone>& phones);

// The name of an ASCII letter (either case) as it is said when a word is spelt: ｴｰ, ﾋﾞｰ,
// ﾀﾞﾌﾞﾘｭｰ, ｾﾞｯﾄ; empty for anything else.
std::string LetterName(char letter);
