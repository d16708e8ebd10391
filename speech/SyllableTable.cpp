#include "speech/SyllableTable.h"

#include <cstring>

namespace {

// Voiced consonant with a small vowel.
const SyllableRow kThreeByteRows[] = {
    {"\xB7\xDE\xAC", "IDW_GYA"},  // ｷﾞｬ
    {"\xB7\xDE\xAD", "IDW_GYU"},  // ｷﾞｭ
    {"\xB7\xDE\xAA", "IDW_GYE"},  // ｷﾞｪ
    {"\xB7\xDE\xAE", "IDW_GYO"},  // ｷﾞｮ
    {"\xBC\xDE\xAC", "IDW_JA"},   // ｼﾞｬ
    {"\xBC\xDE\xAD", "IDW_JU"},   // ｼﾞｭ
    {"\xBC\xDE\xAA", "IDW_JE"},   // ｼﾞｪ
    {"\xBC\xDE\xAE", "IDW_JO"},   // ｼﾞｮ
    {"\xC1\xDE\xAC", "IDW_JA"},   // ﾁﾞｬ
    {"\xC1\xDE\xAD", "IDW_JU"},   // ﾁﾞｭ
    {"\xC1\xDE\xAA", "IDW_JE"},   // ﾁﾞｪ
    {"\xC1\xDE\xAE", "IDW_JO"},   // ﾁﾞｮ
    {"\xC3\xDE\xAC", "IDW_DHA"},  // ﾃﾞｬ
    {"\xC3\xDE\xA8", "IDW_DHI"},  // ﾃﾞｨ
    {"\xC3\xDE\xAD", "IDW_DHU"},  // ﾃﾞｭ
    {"\xC3\xDE\xAA", "IDW_DHE"},  // ﾃﾞｪ
    {"\xC3\xDE\xAE", "IDW_DHO"},  // ﾃﾞｮ
    {"\xC4\xDE\xA9", "IDW_DWU"},  // ﾄﾞｩ
    {"\xCB\xDE\xAC", "IDW_BYA"},  // ﾋﾞｬ
    {"\xCB\xDE\xAD", "IDW_BYU"},  // ﾋﾞｭ
    {"\xCB\xDE\xAA", "IDW_BYE"},  // ﾋﾞｪ
    {"\xCB\xDE\xAE", "IDW_BYO"},  // ﾋﾞｮ
    {"\xCB\xDF\xAC", "IDW_PYA"},  // ﾋﾟｬ
    {"\xCB\xDF\xAD", "IDW_PYU"},  // ﾋﾟｭ
    {"\xCB\xDF\xAA", "IDW_PYE"},  // ﾋﾟｪ
    {"\xCB\xDF\xAE", "IDW_PYO"},  // ﾋﾟｮ
    {"\xB3\xDE\xA7", "IDW_VA"},   // ｳﾞｧ
    {"\xB3\xDE\xA8", "IDW_VI"},   // ｳﾞｨ
    {"\xB3\xDE\xAA", "IDW_VE"},   // ｳﾞｪ
    {"\xB3\xDE\xAB", "IDW_VO"},   // ｳﾞｫ
};

// Consonant with a small vowel, then the voiced and semi-voiced syllables.
const SyllableRow kTwoByteRows[] = {
    {"\xB7\xAC", "IDW_KYA"},  // ｷｬ
    {"\xB7\xAD", "IDW_KYU"},  // ｷｭ
    {"\xB7\xAA", "IDW_KYE"},  // ｷｪ
    {"\xB7\xAE", "IDW_KYO"},  // ｷｮ
    {"\xBC\xAC", "IDW_SHA"},  // ｼｬ
    {"\xBC\xAD", "IDW_SHU"},  // ｼｭ
    {"\xBC\xAA", "IDW_SHE"},  // ｼｪ
    {"\xBC\xAE", "IDW_SHO"},  // ｼｮ
    {"\xC1\xAC", "IDW_CHA"},  // ﾁｬ
    {"\xC1\xAD", "IDW_CHU"},  // ﾁｭ
    {"\xC1\xAA", "IDW_CHE"},  // ﾁｪ
    {"\xC1\xAE", "IDW_CHO"},  // ﾁｮ
    {"\xC3\xAC", "IDW_THA"},  // ﾃｬ
    {"\xC3\xA8", "IDW_THI"},  // ﾃｨ
    {"\xC3\xAD", "IDW_THU"},  // ﾃｭ
    {"\xC3\xAA", "IDW_THE"},  // ﾃｪ
    {"\xC3\xAE", "IDW_THO"},  // ﾃｮ
    {"\xC4\xA9", "IDW_TWU"},  // ﾄｩ
    {"\xC6\xAC", "IDW_NYA"},  // ﾆｬ
    {"\xC6\xAD", "IDW_NYU"},  // ﾆｭ
    {"\xC6\xAA", "IDW_NYE"},  // ﾆｪ
    {"\xC6\xAE", "IDW_NYO"},  // ﾆｮ
    {"\xCB\xAC", "IDW_HYA"},  // ﾋｬ
    {"\xCB\xAD", "IDW_HYU"},  // ﾋｭ
    {"\xCB\xAA", "IDW_HYE"},  // ﾋｪ
    {"\xCB\xAE", "IDW_HYO"},  // ﾋｮ
    {"\xCC\xA7", "IDW_FA"},   // ﾌｧ
    {"\xCC\xA8", "IDW_FI"},   // ﾌｨ
    {"\xCC\xAA", "IDW_FE"},   // ﾌｪ
    {"\xCC\xAB", "IDW_FO"},   // ﾌｫ
    {"\xD0\xAC", "IDW_MYA"},  // ﾐｬ
    {"\xD0\xAD", "IDW_MYU"},  // ﾐｭ
    {"\xD0\xAA", "IDW_MYE"},  // ﾐｪ
    {"\xD0\xAE", "IDW_MYO"},  // ﾐｮ
    {"\xD8\xAC", "IDW_RYA"},  // ﾘｬ
    {"\xD8\xAD", "IDW_RYU"},  // ﾘｭ
    {"\xD8\xAA", "IDW_RYE"},  // ﾘｪ
    {"\xD8\xAE", "IDW_RYO"},  // ﾘｮ
    {"\xB6\xDE", "IDW_GA"},   // ｶﾞ
    {"\xB7\xDE", "IDW_GI"},   // ｷﾞ
    {"\xB8\xDE", "IDW_GU"},   // ｸﾞ
    {"\xB9\xDE", "IDW_GE"},   // ｹﾞ
    {"\xBA\xDE", "IDW_GO"},   // ｺﾞ
    {"\xBB\xDE", "IDW_ZA"},   // ｻﾞ
    {"\xBC\xDE", "IDW_ZI"},   // ｼﾞ
    {"\xBD\xDE", "IDW_ZU"},   // ｽﾞ
    {"\xBE\xDE", "IDW_ZE"},   // ｾﾞ
    {"\xBF\xDE", "IDW_ZO"},   // ｿﾞ
    {"\xC0\xDE", "IDW_DA"},   // ﾀﾞ
    {"\xC1\xDE", "IDW_DI"},   // ﾁﾞ
    {"\xC2\xDE", "IDW_DU"},   // ﾂﾞ
    {"\xC3\xDE", "IDW_DE"},   // ﾃﾞ
    {"\xC4\xDE", "IDW_DO"},   // ﾄﾞ
    {"\xCA\xDE", "IDW_BA"},   // ﾊﾞ
    {"\xCB\xDE", "IDW_BI"},   // ﾋﾞ
    {"\xCC\xDE", "IDW_BU"},   // ﾌﾞ
    {"\xCD\xDE", "IDW_BE"},   // ﾍﾞ
    {"\xCE\xDE", "IDW_BO"},   // ﾎﾞ
    {"\xCA\xDF", "IDW_PA"},   // ﾊﾟ
    {"\xCB\xDF", "IDW_PI"},   // ﾋﾟ
    {"\xCC\xDF", "IDW_PU"},   // ﾌﾟ
    {"\xCD\xDF", "IDW_PE"},   // ﾍﾟ
    {"\xCE\xDF", "IDW_PO"},   // ﾎﾟ
    {"\xB3\xA7", "IDW_UXA"},  // ｳｧ
    {"\xB3\xA8", "IDW_UXI"},  // ｳｨ
    {"\xB3\xAA", "IDW_UXE"},  // ｳｪ
    {"\xB3\xAB", "IDW_UXO"},  // ｳｫ
};

// The plain syllables and the pause.
const SyllableRow kOneByteRows[] = {
    {"\xB1", "IDW_A"},   // ｱ
    {"\xB2", "IDW_I"},   // ｲ
    {"\xB3", "IDW_U"},   // ｳ
    {"\xB4", "IDW_E"},   // ｴ
    {"\xB5", "IDW_O"},   // ｵ
    {"\xB6", "IDW_KA"},  // ｶ
    {"\xB7", "IDW_KI"},  // ｷ
    {"\xB8", "IDW_KU"},  // ｸ
    {"\xB9", "IDW_KE"},  // ｹ
    {"\xBA", "IDW_KO"},  // ｺ
    {"\xBB", "IDW_SA"},  // ｻ
    {"\xBC", "IDW_SI"},  // ｼ
    {"\xBD", "IDW_SU"},  // ｽ
    {"\xBE", "IDW_SE"},  // ｾ
    {"\xBF", "IDW_SO"},  // ｿ
    {"\xC0", "IDW_TA"},  // ﾀ
    {"\xC1", "IDW_TI"},  // ﾁ
    {"\xC2", "IDW_TU"},  // ﾂ
    {"\xC3", "IDW_TE"},  // ﾃ
    {"\xC4", "IDW_TO"},  // ﾄ
    {"\xC5", "IDW_NA"},  // ﾅ
    {"\xC6", "IDW_NI"},  // ﾆ
    {"\xC7", "IDW_NU"},  // ﾇ
    {"\xC8", "IDW_NE"},  // ﾈ
    {"\xC9", "IDW_NO"},  // ﾉ
    {"\xCA", "IDW_HA"},  // ﾊ
    {"\xCB", "IDW_HI"},  // ﾋ
    {"\xCC", "IDW_HU"},  // ﾌ
    {"\xCD", "IDW_HE"},  // ﾍ
    {"\xCE", "IDW_HO"},  // ﾎ
    {"\xCF", "IDW_MA"},  // ﾏ
    {"\xD0", "IDW_MI"},  // ﾐ
    {"\xD1", "IDW_MU"},  // ﾑ
    {"\xD2", "IDW_ME"},  // ﾒ
    {"\xD3", "IDW_MO"},  // ﾓ
    {"\xD4", "IDW_YA"},  // ﾔ
    {"\xD5", "IDW_YU"},  // ﾕ
    {"\xD6", "IDW_YO"},  // ﾖ
    {"\xD7", "IDW_RA"},  // ﾗ
    {"\xD8", "IDW_RI"},  // ﾘ
    {"\xD9", "IDW_RU"},  // ﾙ
    {"\xDA", "IDW_RE"},  // ﾚ
    {"\xDB", "IDW_RO"},  // ﾛ
    {"\xDC", "IDW_WA"},  // ﾜ
    {"\xA6", "IDW_WO"},  // ｦ
    {"\xDD", "IDW_NN"},  // ﾝ
    {"\x2D", "IDW_S"},   // -
};

template <size_t N>
constexpr SyllableTable MakeTable(const SyllableRow (&rows)[N], int length) {
    return {rows, static_cast<int>(N), length};
}

}  // namespace

const SyllableTable kSyllableTables[3] = {
    MakeTable(kThreeByteRows, 3),
    MakeTable(kTwoByteRows, 2),
    MakeTable(kOneByteRows, 1),
};

SyllableMatch MatchSyllable(const char* reading, size_t size, size_t position) {
    // The bytes from position on, zero where they would lie past the buffer. No
    // syllable holds a zero byte, so a comparison that reaches the end fails.
    char bytes[3] = {0, 0, 0};
    for (size_t i = 0; i < 3 && position < size && i < size - position; ++i)
        bytes[i] = reading[position + i];
    for (const SyllableTable& table : kSyllableTables) {
        for (int row = 0; row < table.count; ++row) {
            const char* syllable = table.rows[row].syllable;
            if (syllable[0] == bytes[0] && std::memcmp(bytes, syllable, table.length) == 0)
                return {table.rows[row].name, table.length};
        }
    }
    return {nullptr, 1};
}

bool HasSpeakableMora(const std::string& reading) {
    for (size_t p = 0; p < reading.size();) {
        const SyllableMatch m = MatchSyllable(reading.c_str(), reading.size() + 1, p);
        if (m.name != nullptr) return true;
        p += static_cast<size_t>(m.length);
    }
    return false;
}
