#include "editor/ViewSettings.h"

#include <algorithm>
#include <cstring>

#include "core/Cp932.h"
#include "framework/Font.h"
#include "framework/Printing.h"

const QString kViewSettingsSection = QStringLiteral("ミュルモWin95のセッティング");
const QString kScreenFontSection = QStringLiteral("フォント");
const QString kPrinterFontSection = QStringLiteral("プリンタ用フォント");
const QString kResumeSection = QStringLiteral("続きから読む");
const QString kOpenDocumentsSection = QStringLiteral("開いていた文書");

namespace {

// Every key of the profile, with its field and the value an absent key gives. A key
// that is not always written is written only when its value is not that of an absent
// key or the profile has it, so that a profile that never used it stays as it was.
struct SwitchKey {
    const char* key;
    int32_t ViewSettings::*field;
    int32_t absent;
    bool always = true;
};
constexpr SwitchKey kWordWrapKey{"右端で折り返す", &ViewSettings::wordWrap, 0};
constexpr SwitchKey kSwitchKeys[] = {
    {"ファイル名の印字", &ViewSettings::printFileName, 0},
    {"日付の印字", &ViewSettings::printDate, 0},
    {"ページ印字", &ViewSettings::printPageNumber, 1},
    {"続けて読む", &ViewSettings::continueReading, 0, false},
    {"漢字を自動で読む", &ViewSettings::autoKanji, 0, false},
    {"発音どおりに読む", &ViewSettings::pronounce, 0, false},
    {"画面の拡大", &ViewSettings::zoom, 0, false},
    {"開いていた文書を開く", &ViewSettings::reopenDocuments, 1, false},
    {"書き出す形式", &ViewSettings::exportFormat, 0, false},
    {"章ごとに書き出す", &ViewSettings::exportSplit, 0, false},
    {"字幕の形式", &ViewSettings::exportSubtitles, 0, false},
};
constexpr char kExportFolderKey[] = "書き出すフォルダ";

constexpr char kMainWindowKey[] = "ウィンドウの位置";  // base64 of the saved geometry
// The open documents: their number, then file and caret of each, counted from 1.
constexpr char kDocumentCountKey[] = "数";
constexpr char kDocumentFileKey[] = "ファイル";
constexpr char kDocumentCaretKey[] = "カーソル";

// In the section of the reading options, read only.
constexpr char kMecabDictionaryKey[] = "MeCab辞書";

// The places of the last files, "File1" (the most recent) onward: "position,path".
constexpr char kResumeKeyPrefix[] = "File";

QString ResumeKey(int index) {
    return QString::fromUtf8(kResumeKeyPrefix) + QString::number(index + 1);
}

constexpr char kHeightKey[] = "Height";
constexpr char kWeightKey[] = "Weight";
// The 8-bit fields, in the order they are read and written.
struct ByteKey {
    const char* key;
    uint8_t LOGFONT::*field;
    int absent;
};
constexpr ByteKey kByteKeys[] = {
    {"Italic", &LOGFONT::lfItalic, 0},
    {"Underline", &LOGFONT::lfUnderline, 0},
    {"PitchAndFamily", &LOGFONT::lfPitchAndFamily, 0},
    {"CharSet", &LOGFONT::lfCharSet, 1},
};
constexpr char kFaceNameKey[] = "FaceName";
constexpr char kFaceNameAbsent[] = "System";

QString Key(const char* utf8) {
    return QString::fromUtf8(utf8);
}

std::string FaceNameOf(const LOGFONT& font) {
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
}

// The places the profile holds now. A value that is not "position,path" with a position of
// 0 or more is passed over.
std::vector<ResumePlace> ReadResumePlaces(Profile& profile) {
    std::vector<ResumePlace> places;
    for (int i = 0; i < kResumePlaceCount; ++i) {
        const QString value = profile.GetString(kResumeSection, ResumeKey(i), QString());
        const qsizetype comma = value.indexOf(QLatin1Char(','));
        if (comma <= 0) continue;
        bool ok = false;
        const int position = value.left(comma).toInt(&ok);
        const QString path = value.mid(comma + 1);
        if (!ok || position < 0 || path.isEmpty() ||
            std::any_of(places.begin(), places.end(),
                        [&](const ResumePlace& place) { return place.path == path; }))
            continue;
        places.push_back({path, position});
    }
    return places;
}

}  // namespace

int ResumePlaceOf(const ViewSettings& settings, const QString& path) {
    for (const ResumePlace& place : settings.resumePlaces)
        if (place.path == path) return place.position;
    return -1;
}

void RememberResumePlace(ViewSettings& settings, const QString& path, int position) {
    if (path.isEmpty() || position < 0) return;
    std::vector<ResumePlace>& places = settings.resumePlaces;
    std::erase_if(places, [&](const ResumePlace& place) { return place.path == path; });
    places.insert(places.begin(), ResumePlace{path, position, true});
    if (places.size() > static_cast<size_t>(kResumePlaceCount)) places.resize(kResumePlaceCount);
}

int32_t SaneFontHeight(int32_t height, int unitsPerInch) {
    if (height == 0) return 0;
    const int64_t low = (int64_t{kMinFontPoints} * unitsPerInch + 71) / 72;
    const int64_t high = int64_t{kMaxFontPoints} * unitsPerInch / 72;
    const int64_t size = std::clamp<int64_t>(height < 0 ? -int64_t{height} : height, low, high);
    return static_cast<int32_t>(height < 0 ? -size : size);
}

void ReadFontSection(const QString& section, LOGFONT& font, Profile& profile, int unitsPerInch) {
    font.lfHeight = SaneFontHeight(profile.GetInt(section, Key(kHeightKey), 0), unitsPerInch);
    if (font.lfHeight == 0) return;
    font.lfWeight = profile.GetInt(section, Key(kWeightKey), 0);
    for (const ByteKey& k : kByteKeys)
        font.*k.field = static_cast<uint8_t>(profile.GetInt(section, Key(k.key), k.absent) & 0xFF);
    QString face = profile.GetString(section, Key(kFaceNameKey), Key(kFaceNameAbsent));
    SetFaceName(font, face);
}

void WriteFontSection(const QString& section, const LOGFONT& current, LOGFONT& stored,
                      Profile& profile) {
    profile.WriteInt(section, Key(kHeightKey), current.lfHeight);
    if (current.lfWeight != stored.lfWeight)
        profile.WriteInt(section, Key(kWeightKey), current.lfWeight);
    for (const ByteKey& k : kByteKeys) {
        if (current.*k.field != stored.*k.field)
            profile.WriteInt(section, Key(k.key), current.*k.field);
    }
    std::string face = FaceNameOf(current);
    if (face != FaceNameOf(stored))
        profile.WriteString(section, Key(kFaceNameKey),
                            QString::fromStdString(cp932::FromCp932ToUtf8(face)));
    stored = current;
}

void LoadViewSettings(ViewSettings& settings, Profile& profile) {
    Profile::Batch batch(profile);
    settings.*kWordWrapKey.field =
        profile.GetInt(kViewSettingsSection, Key(kWordWrapKey.key), kWordWrapKey.absent);
    ReadFontSection(kScreenFontSection, settings.screenFont, profile, kScreenUnitsPerInch);
    settings.screenFontStored = settings.screenFont;
    ReadFontSection(kPrinterFontSection, settings.printerFont, profile, kPrintResolution);
    settings.printerFontStored = settings.printerFont;
    for (const SwitchKey& k : kSwitchKeys)
        settings.*k.field = profile.GetInt(kViewSettingsSection, Key(k.key), k.absent);
    settings.zoom = std::clamp(settings.zoom, -kMaxFontPoints, kMaxFontPoints);
    settings.mainWindow = QByteArray::fromBase64(
        profile.GetString(kViewSettingsSection, Key(kMainWindowKey), QString()).toLatin1());
    settings.openDocuments.clear();
    const int count = std::clamp(profile.GetInt(kOpenDocumentsSection, Key(kDocumentCountKey), 0),
                                 0, kMaxRememberedDocuments);
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        ViewSettings::OpenDocument doc{
            profile.GetString(kOpenDocumentsSection, Key(kDocumentFileKey) + n, QString()),
            std::max(0, profile.GetInt(kOpenDocumentsSection, Key(kDocumentCaretKey) + n, 0))};
        if (!doc.path.isEmpty()) settings.openDocuments.push_back(doc);
    }
    settings.mecabDictionary =
        profile.GetString(kViewSettingsSection, Key(kMecabDictionaryKey), QString()).trimmed();
    settings.resumePlaces = ReadResumePlaces(profile);
    settings.exportFolder =
        profile.GetString(kViewSettingsSection, Key(kExportFolderKey), QString());
}

void SaveViewSettings(ViewSettings& settings, Profile& profile) {
    Profile::Batch batch(profile);
    profile.WriteInt(kViewSettingsSection, Key(kWordWrapKey.key), settings.*kWordWrapKey.field);
    WriteFontSection(kScreenFontSection, settings.screenFont, settings.screenFontStored, profile);
    WriteFontSection(kPrinterFontSection, settings.printerFont, settings.printerFontStored,
                     profile);
    for (const SwitchKey& k : kSwitchKeys) {
        if (k.always || settings.*k.field != k.absent ||
            !profile.GetString(kViewSettingsSection, Key(k.key), QString()).isNull())
            profile.WriteInt(kViewSettingsSection, Key(k.key), settings.*k.field);
    }
    // Another copy of the program may have stored places since this one read them: the
    // places this run remembered come first, then the profile's as they are now, then the
    // rest of this run's (read at its start, and gone from the profile since).
    std::vector<ResumePlace> places;
    auto add = [&](const ResumePlace& place) {
        if (places.size() < static_cast<size_t>(kResumePlaceCount) &&
            std::none_of(places.begin(), places.end(),
                         [&](const ResumePlace& p) { return p.path == place.path; }))
            places.push_back({place.path, place.position});
    };
    for (const ResumePlace& place : settings.resumePlaces)
        if (place.remembered) add(place);
    for (const ResumePlace& place : ReadResumePlaces(profile)) add(place);
    for (const ResumePlace& place : settings.resumePlaces) add(place);
    settings.resumePlaces = places;
    // Slots past the places kept are emptied only where the profile has them.
    for (int i = 0; i < kResumePlaceCount; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (at < settings.resumePlaces.size()) {
            const ResumePlace& place = settings.resumePlaces[at];
            profile.WriteString(kResumeSection, ResumeKey(i),
                                QString::number(place.position) + QLatin1Char(',') + place.path);
        } else if (!profile.GetString(kResumeSection, ResumeKey(i), QString()).isEmpty()) {
            profile.WriteString(kResumeSection, ResumeKey(i), QString());
        }
    }
    if (!settings.exportFolder.isEmpty() ||
        !profile.GetString(kViewSettingsSection, Key(kExportFolderKey), QString()).isNull())
        profile.WriteString(kViewSettingsSection, Key(kExportFolderKey), settings.exportFolder);
    if (!settings.mainWindow.isEmpty())
        profile.WriteString(kViewSettingsSection, Key(kMainWindowKey),
                            QString::fromLatin1(settings.mainWindow.toBase64()));
    // The section is written once there is something to remember or to forget; the
    // entries past the new number are emptied.
    const int before = profile.GetInt(kOpenDocumentsSection, Key(kDocumentCountKey), 0);
    const int count =
        std::min(static_cast<int>(settings.openDocuments.size()), kMaxRememberedDocuments);
    if (count > 0 || before > 0) {
        profile.WriteInt(kOpenDocumentsSection, Key(kDocumentCountKey), count);
        for (int i = 1; i <= std::max(count, std::min(before, kMaxRememberedDocuments)); ++i) {
            const QString n = QString::number(i);
            const bool kept = i <= count;
            profile.WriteString(kOpenDocumentsSection, Key(kDocumentFileKey) + n,
                                kept ? settings.openDocuments[i - 1].path : QString());
            profile.WriteString(
                kOpenDocumentsSection, Key(kDocumentCaretKey) + n,
                kept ? QString::number(settings.openDocuments[i - 1].caret) : QString());
        }
    }
}
