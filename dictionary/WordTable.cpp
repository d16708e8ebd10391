#include "dictionary/WordTable.h"

#include <cstring>

// The words are full-width text except "Win95"; slot 0 ends in the full-width comma
// and its reading in the half-width comma.
const BuiltinWord kBuiltinWords[BUILTIN_WORD_COUNT] = {
    {"\x82\xCD\x81\x41", "\xDC\xA4"},          // は、 ﾜ､
    {"\x90\x94\x8E\x9A", "\xBD\xB3\xBC\xDE"},  // 数字 ｽｳｼﾞ
    {"\x8A\xBF\x8E\x9A", "\xB6\xDD\xBC\xDE"},  // 漢字 ｶﾝｼﾞ
    {"\x8B\x4C\x8D\x86", "\xB7\xBA\xDE\xB3"},  // 記号 ｷｺﾞｳ
    {"\x92\x50\x8C\xEA\x93\x6F\x98\x5E", "\xC0\xDD\xBA\xDE\xC4\xB3\xDB\xB8"},  // 単語登録 ﾀﾝｺﾞﾄｳﾛｸ
    {"\x93\xFC\x97\xCD", "\xC6\xAD\xB3\xD8\xAE\xB8"},  // 入力 ﾆｭｳﾘｮｸ
    {"\x91\x53\x8A\x70\x95\xB6\x8E\x9A", "\xBE\xDE\xDD\xB6\xB8\xD3\xBC\xDE"},  // 全角文字 ｾﾞﾝｶｸﾓｼﾞ
    {"\x92\x9D", "\xBC\xAC\xCD\xDE"},                                          // 喋 ｼｬﾍﾞ
    {"\x82\xB1\x82\xCC\x93\x78", "\xBA\xC9\xC0\xCB\xDE"},  // この度 ｺﾉﾀﾋﾞ
    {"Win95", "\xB3\xA8\xDD\xA4\xB7\xAD\xB3\xBC\xDE\xAD\xB3\xBA\xDE"},  // ｳｨﾝ､ｷｭｳｼﾞｭｳｺﾞ
    {"\x8D\xA1\x93\x78", "\xBA\xDD\xC4\xDE"},                           // 今度 ｺﾝﾄﾞ
    {"\x93\xFC\x8F\x6F\x97\xCD", "\xC6\xAD\xB3\xBC\xAD\xC2\xD8\xAE\xB8"},  // 入出力 ﾆｭｳｼｭﾂﾘｮｸ
    {"\x97\x98\x97\x70", "\xD8\xD6\xB3"},                                  // 利用 ﾘﾖｳ
    {"\x8F\xEA\x8D\x87", "\xCA\xDE\xB1\xB2"},                              // 場合 ﾊﾞｱｲ
};

void WordTable::Reset() {
    std::memset(this, 0, sizeof *this);
    for (int slot = 0; slot < BUILTIN_WORD_COUNT; ++slot) {
        std::strcpy(word[slot], kBuiltinWords[slot].word);
        std::strcpy(reading[slot], kBuiltinWords[slot].reading);
    }
}

void WordTable::ClearUserSlots() {
    std::memset(word[BUILTIN_WORD_COUNT], 0,
                sizeof word[0] * (WORD_TABLE_CAPACITY - BUILTIN_WORD_COUNT));
    std::memset(reading[BUILTIN_WORD_COUNT], 0,
                sizeof reading[0] * (WORD_TABLE_CAPACITY - BUILTIN_WORD_COUNT));
}
