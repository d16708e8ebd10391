#pragma once
// The editor's settings kept from one run to the next: word wrap, screen and printer
// fonts, the three page header and footer switches, whether a run from the caret
// goes on past its cut and whether unknown words are read with suggested readings. Loaded from the
// profile once at start-up, saved once at exit; in between they change only in memory.
#include <QString>
#include <cstdint>

#include "core/LogFont.h"
#include "framework/Profile.h"

struct ViewSettings {
    int32_t wordWrap;
    LOGFONT screenFont;   // height 0: no font of its own
    LOGFONT printerFont;  // height 0: none, in the printer's device units otherwise
    int32_t printFileName;
    int32_t printDate;
    int32_t printPageNumber;
    int32_t continueReading;  // 「続けて読む」
    int32_t autoKanji;        // 「漢字を自動で読む」
    int32_t pronounce;        // 「発音どおりに読む」
    // The audio export's choices: the format (AudioFormat's order), one file per chapter,
    // the subtitles (SubtitleFormat's order) and the folder (empty: the document's).
    int32_t exportFormat;
    int32_t exportSplit;
    int32_t exportSubtitles;
    QString exportFolder;
    // The folder of the MeCab dictionary the readings are suggested with; empty: chosen
    // by the analyser. Only read: the window has no control that sets it.
    QString mecabDictionary;
    // The fonts as last read from or written to the profile: a font key is written only
    // when its field differs from these.
    LOGFONT screenFontStored;
    LOGFONT printerFontStored;
};

// The application holds the record of the process, all zero until LoadViewSettings.
void LoadViewSettings(ViewSettings& settings, Profile& profile = TheProfile());
void SaveViewSettings(ViewSettings& settings, Profile& profile = TheProfile());

// Fills font from one font section. With "Height" 0 or absent, only the height is set
// and the rest of font keeps its content.
// Font heights read from the profile are kept between these sizes (a height far beyond
// them shows every character as an empty box), in the units of their section: screen
// pixels, kScreenUnitsPerInch to the inch, or printer units, kPrintResolution to the inch.
// The sign (cell or character height) stays; 0 stays "no font".
constexpr int kMinFontPoints = 6;
constexpr int kMaxFontPoints = 200;
constexpr int kScreenUnitsPerInch = 96;
int32_t SaneFontHeight(int32_t height, int unitsPerInch);
void ReadFontSection(const QString& section, LOGFONT& font, Profile& profile = TheProfile(),
                     int unitsPerInch = kScreenUnitsPerInch);
// Writes "Height" always and every other key whose field differs from stored, then
// makes stored a copy of current.
void WriteFontSection(const QString& section, const LOGFONT& current, LOGFONT& stored,
                      Profile& profile = TheProfile());

// The profile's section names.
extern const QString kViewSettingsSection;  // "ミュルモWin95のセッティング"
extern const QString kScreenFontSection;    // "フォント"
extern const QString kPrinterFontSection;   // "プリンタ用フォント"
