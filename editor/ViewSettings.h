#pragma once
// The editor's settings kept from one run to the next: word wrap, screen and printer
// fonts and the screen font's zoom, the three page header and footer switches, whether a
// run from the caret goes on past its cut, whether unknown words are read with suggested
// readings, where the reading of the last files stopped, the main window's place and the
// open documents. Loaded from the profile once at start-up, saved once at exit; in
// between they change only in memory.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/LogFont.h"
#include "framework/Profile.h"

// Where the last run of a file's text stopped: the character after the last one spoken.
struct ResumePlace {
    QString path;
    int position;
    bool remembered = false;  // by this run since the last save: it wins over the profile's
};
// How many files' places are kept; the oldest goes first.
constexpr int kResumePlaceCount = 20;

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
    int32_t zoom;             // points the screen font shows larger (or smaller) in views
    // The main window's place and size, as QWidget::saveGeometry gives them; empty: none.
    QByteArray mainWindow;
    // Whether the documents open at the last exit open again at the start (1, the
    // default) and those documents, with their carets (character offsets).
    int32_t reopenDocuments;
    struct OpenDocument {
        QString path;
        int32_t caret;
    };
    std::vector<OpenDocument> openDocuments;
    // The audio export's choices: the format (AudioFormat's order), one file per chapter,
    // the subtitles (SubtitleFormat's order) and the folder (empty: the document's).
    int32_t exportFormat;
    int32_t exportSplit;
    int32_t exportSubtitles;
    QString exportFolder;
    // The folder of the MeCab dictionary the readings are suggested with; empty: chosen
    // by the analyser. Only read: the window has no control that sets it.
    QString mecabDictionary;
    // The last files' places, the most recent first, at most kResumePlaceCount.
    std::vector<ResumePlace> resumePlaces;
    // The fonts as last read from or written to the profile: a font key is written only
    // when its field differs from these.
    LOGFONT screenFontStored;
    LOGFONT printerFontStored;
};

// The application holds the record of the process, all zero until LoadViewSettings.
void LoadViewSettings(ViewSettings& settings, Profile& profile = TheProfile());
void SaveViewSettings(ViewSettings& settings, Profile& profile = TheProfile());

// The place remembered for the file at path, or -1.
int ResumePlaceOf(const ViewSettings& settings, const QString& path);
// Remembers position for the file at path as the most recent place.
void RememberResumePlace(ViewSettings& settings, const QString& path, int position);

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
extern const QString kViewSettingsSection;   // "ミュルモWin95のセッティング"
extern const QString kScreenFontSection;     // "フォント"
extern const QString kPrinterFontSection;    // "プリンタ用フォント"
extern const QString kResumeSection;         // "続きから読む"
extern const QString kOpenDocumentsSection;  // "開いていた文書"
// At most this many open documents are remembered.
constexpr int kMaxRememberedDocuments = 50;
