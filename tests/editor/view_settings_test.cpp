// Loading and saving the view settings through the profile.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "TestFiles.h"
#include "editor/ViewSettings.h"

namespace {

// One run of the program against a profile: start-up loads, the run may change the
// settings, exit saves.
struct ProgramRun {
    explicit ProgramRun(Profile& profile) : profile(profile) {
        LoadViewSettings(settings, profile);
    }
    void Exit() { SaveViewSettings(settings, profile); }
    Profile& profile;
    ViewSettings settings{};
};

LOGFONT Font(int32_t height, const char* faceCp932) {
    LOGFONT font{};
    font.lfHeight = height;
    std::strncpy(font.lfFaceName, faceCp932, LF_FACESIZE - 1);
    return font;
}

class ViewSettingsTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("murmo.ini");
    Profile profile{path};
};

}  // namespace

TEST_F(ViewSettingsTest, FirstRunStartsWithTheDefaults) {
    ProgramRun run(profile);
    EXPECT_EQ(run.settings.wordWrap, 0);
    EXPECT_EQ(run.settings.screenFont.lfHeight, 0);
    EXPECT_EQ(run.settings.printerFont.lfHeight, 0);
    EXPECT_EQ(run.settings.printFileName, 0);
    EXPECT_EQ(run.settings.printDate, 0);
    EXPECT_EQ(run.settings.printPageNumber, 1);
    EXPECT_FALSE(QFile::exists(path));  // loading writes nothing
}

TEST_F(ViewSettingsTest, FirstRunWithNothingChangedWritesThisProfile) {
    ProgramRun(profile).Exit();
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)), QStringLiteral("[ミュルモWin95のセッティング]\n"
                                                               "右端で折り返す=0\n"
                                                               "ファイル名の印字=0\n"
                                                               "日付の印字=0\n"
                                                               "ページ印字=1\n"
                                                               "\n"
                                                               "[フォント]\n"
                                                               "Height=0\n"
                                                               "\n"
                                                               "[プリンタ用フォント]\n"
                                                               "Height=0\n"));
    // A second run with nothing changed leaves it as it is.
    QByteArray first = ReadAll(path);
    ProgramRun(profile).Exit();
    EXPECT_EQ(ReadAll(path), first);
}

TEST_F(ViewSettingsTest, FontsComeBackInTheNextRun) {
    LOGFONT screen =
        Font(-16, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");  // ＭＳ ゴシック
    screen.lfWeight = 700;
    screen.lfItalic = 1;
    screen.lfUnderline = 1;
    screen.lfPitchAndFamily = 49;
    screen.lfCharSet = 128;
    screen.lfWidth = 8;  // not kept
    screen.lfQuality = 2;
    screen.lfStrikeOut = 1;
    LOGFONT printer = Font(50, "Courier");
    printer.lfCharSet = 0;
    {
        ProgramRun run(profile);
        run.settings.screenFont = screen;
        run.settings.printerFont = printer;
        run.Exit();
    }
    ProgramRun next(profile);
    struct Case {
        const char* name;
        const LOGFONT& chosen;
        const LOGFONT& loaded;
        const LOGFONT& stored;
        int charSet;
    } cases[] = {
        {"screen", screen, next.settings.screenFont, next.settings.screenFontStored, 128},
        // A character set of 0 equals the stored copy's zero, so it is not written and
        // comes back as the absent key's 1.
        {"printer", printer, next.settings.printerFont, next.settings.printerFontStored, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.loaded.lfHeight, c.chosen.lfHeight);
        EXPECT_EQ(c.loaded.lfWeight, c.chosen.lfWeight);
        EXPECT_EQ(c.loaded.lfItalic, c.chosen.lfItalic);
        EXPECT_EQ(c.loaded.lfUnderline, c.chosen.lfUnderline);
        EXPECT_EQ(c.loaded.lfPitchAndFamily, c.chosen.lfPitchAndFamily);
        EXPECT_EQ(c.loaded.lfCharSet, c.charSet);
        EXPECT_STREQ(c.loaded.lfFaceName, c.chosen.lfFaceName);
        EXPECT_EQ(c.loaded.lfWidth, 0);
        EXPECT_EQ(c.loaded.lfQuality, 0);
        EXPECT_EQ(c.loaded.lfStrikeOut, 0);
        EXPECT_EQ(std::memcmp(&c.loaded, &c.stored, sizeof(LOGFONT)), 0);
    }
    EXPECT_EQ(profile.GetString(kScreenFontSection, "Height", ""), "-16");
    EXPECT_EQ(profile.GetString(kScreenFontSection, "FaceName", ""), "ＭＳ ゴシック");
    EXPECT_EQ(profile.GetString(kPrinterFontSection, "CharSet", "absent"), "absent");
}

TEST_F(ViewSettingsTest, FontSectionsAsOtherProgramsMayLeaveThem) {
    struct Case {
        const char* name;
        QByteArray section;
        int32_t height;
        int32_t weight;
        int italic;
        int charSet;
        const char* face;  // code page 932
    } cases[] = {
        {"height 0 with other keys", "Height=0\nWeight=700\nFaceName=Arial\nCharSet=128\n", 0, 0, 0,
         0, ""},
        {"height not a number", "Height=big\nFaceName=Arial\n", 0, 0, 0, 0, ""},
        {"only a height", "Height=12\n", 12, 0, 0, 1, "System"},
        {"low 8 bits", "Height=12\nItalic=257\nCharSet=-1\n", 12, 0, 1, 255, "System"},
        {"face name cut to 31 bytes", "Height=12\nFaceName=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij\n",
         12, 0, 0, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},
        {"face name cut before a split character",
         "Height=12\nFaceName=Aあいうえおかきくけこさしすせそた\n", 12, 0, 0, 1,
         "A\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB\x82\xAD\x82\xAF\x82\xB1"
         "\x82\xB3\x82\xB5\x82\xB7\x82\xB9\x82\xBB"},
        {"empty face name", "Height=-9\nFaceName=\nWeight=400\n", -9, 400, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(path, "[フォント]\n" + c.section));
        ProgramRun run(profile);
        const LOGFONT& font = run.settings.screenFont;
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic, c.italic);
        EXPECT_EQ(font.lfCharSet, c.charSet);
        EXPECT_STREQ(font.lfFaceName, c.face);
        EXPECT_EQ(font.lfFaceName[LF_FACESIZE - 1], 0);
    }
}

TEST_F(ViewSettingsTest, FontHeightsAreKeptBetween6And200Points) {
    // Screen heights are pixels at 96 to the inch, printer heights units at 300: 6 points
    // are 8 and 25, 200 points 266 and 833.
    const struct Case {
        const char* height;
        int32_t screen;
        int32_t printer;
    } cases[] = {
        {"100000", 266, 833},
        {"-100000", -266, -833},
        {"2147483647", 266, 833},
        {"-2147483648", -266, -833},
        {"1", 8, 25},
        {"-3", -8, -25},
        {"-16", -16, -25},
        {"40", 40, 40},
        {"0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ASSERT_TRUE(WriteAll(path, QByteArray("[フォント]\nHeight=") + c.height +
                                       "\n[プリンタ用フォント]\nHeight=" + c.height + "\n"));
        ProgramRun run(profile);
        EXPECT_EQ(run.settings.screenFont.lfHeight, c.screen);
        EXPECT_EQ(run.settings.printerFont.lfHeight, c.printer);
    }
}

TEST_F(ViewSettingsTest, OnlyChangedFontKeysAreWritten) {
    ASSERT_TRUE(WriteAll(
        path, "[フォント]\nHeight=12\nWeight=400\nItalic=0\nFaceName=Arial\n; mine\nCharSet=1\n"));
    {
        ProgramRun run(profile);
        run.settings.screenFont.lfWeight = 700;
        run.Exit();
    }
    QByteArray text = ReadAll(path);
    EXPECT_TRUE(text.startsWith(
        "[フォント]\nHeight=12\nWeight=700\nItalic=0\nFaceName=Arial\n; mine\nCharSet=1\n"))
        << text.toStdString();
}

TEST_F(ViewSettingsTest, PrintSwitchesAndWrapComeBack) {
    {
        ProgramRun run(profile);
        run.settings.printDate = 1;
        run.settings.wordWrap = 1;
        run.settings.printPageNumber = 0;
        run.Exit();
    }
    EXPECT_EQ(profile.GetString(kViewSettingsSection, "日付の印字", ""), "1");
    ProgramRun next(profile);
    EXPECT_EQ(next.settings.printDate, 1);
    EXPECT_EQ(next.settings.wordWrap, 1);
    EXPECT_EQ(next.settings.printPageNumber, 0);
    EXPECT_EQ(next.settings.printFileName, 0);
}

// 「続けて読む」, 「漢字を自動で読む」 and 「発音どおりに読む」 are off in a first run and written
// only once they have been used: turned on they come back, turned off again the key stays and says
// so.
TEST_F(ViewSettingsTest, ReadingOptionsComeBackOnceUsed) {
    const std::pair<QString, int32_t ViewSettings::*> options[] = {
        {QStringLiteral("続けて読む"), &ViewSettings::continueReading},
        {QStringLiteral("漢字を自動で読む"), &ViewSettings::autoKanji},
        {QStringLiteral("発音どおりに読む"), &ViewSettings::pronounce},
    };
    for (const auto& [key, field] : options) {
        SCOPED_TRACE(key.toStdString());
        {
            ProgramRun run(profile);
            EXPECT_EQ(run.settings.*field, 0);
            run.Exit();
        }
        EXPECT_TRUE(profile.GetString(kViewSettingsSection, key, QString()).isNull());
    }
    for (const auto& [key, field] : options) {
        SCOPED_TRACE(key.toStdString());
        for (int32_t value : {1, 0}) {
            SCOPED_TRACE(value);
            {
                ProgramRun run(profile);
                run.settings.*field = value;
                run.Exit();
            }
            EXPECT_EQ(profile.GetString(kViewSettingsSection, key, QString()),
                      QString::number(value));
            EXPECT_EQ(ProgramRun(profile).settings.*field, value);
        }
    }
}

// The MeCab dictionary's folder is read from the reading options' section and kept as the
// user wrote it: the program never writes the key.
TEST_F(ViewSettingsTest, MecabDictionaryIsReadAndKept) {
    EXPECT_TRUE(ProgramRun(profile).settings.mecabDictionary.isEmpty());
    const QString key = QStringLiteral("MeCab辞書");
    profile.WriteString(kViewSettingsSection, key, QStringLiteral("/var/lib/mecab/dic/unidic"));
    ProgramRun run(profile);
    EXPECT_EQ(run.settings.mecabDictionary, QStringLiteral("/var/lib/mecab/dic/unidic"));
    run.Exit();
    EXPECT_EQ(profile.GetString(kViewSettingsSection, key, QString()),
              QStringLiteral("/var/lib/mecab/dic/unidic"));
}

// Two copies started from the same profile exit one after the other: the later one
// decides the main section and the heights; a font key changed only by the earlier one
// keeps its value.
TEST_F(ViewSettingsTest, TwoCopiesExitingOneAfterTheOther) {
    ProgramRun first(profile);
    ProgramRun second(profile);
    first.settings.screenFont = Font(20, "Arial");
    first.settings.printDate = 1;
    second.settings.wordWrap = 1;
    first.Exit();
    second.Exit();
    ProgramRun next(profile);
    EXPECT_EQ(next.settings.wordWrap, 1);
    EXPECT_EQ(next.settings.printDate, 0);
    EXPECT_EQ(next.settings.screenFont.lfHeight, 0);
    EXPECT_EQ(profile.GetString(kScreenFontSection, "FaceName", ""), "Arial");
}

TEST_F(ViewSettingsTest, LoadAndSaveUseTheProgramsProfile) {
    ScopedProfilePath profilePath(path);
    ASSERT_TRUE(WriteAll(path, "[ミュルモWin95のセッティング]\n右端で折り返す=1\n"));
    ViewSettings settings{};
    LoadViewSettings(settings);
    EXPECT_EQ(settings.wordWrap, 1);
    settings.printFileName = 1;
    SaveViewSettings(settings);
    EXPECT_EQ(profile.GetInt(kViewSettingsSection, "ファイル名の印字", 0), 1);
}

TEST_F(ViewSettingsTest, TheLastFilesReadingPlacesComeBackTheOldestDropped) {
    ProgramRun first(profile);
    for (int i = 0; i <= kResumePlaceCount; ++i)
        RememberResumePlace(first.settings, QStringLiteral("/t/%1.txt").arg(i), i * 10);
    // Reading a file again makes it the most recent, at its new place.
    RememberResumePlace(first.settings, QStringLiteral("/t/5.txt"), 7);
    RememberResumePlace(first.settings, QString(), 3);  // an untitled document: nothing
    first.Exit();

    ProgramRun second(profile);
    const std::vector<ResumePlace>& places = second.settings.resumePlaces;
    ASSERT_EQ(places.size(), static_cast<size_t>(kResumePlaceCount));
    EXPECT_EQ(places.front().path, QStringLiteral("/t/5.txt"));
    EXPECT_EQ(ResumePlaceOf(second.settings, QStringLiteral("/t/5.txt")), 7);
    EXPECT_EQ(ResumePlaceOf(second.settings, QStringLiteral("/t/0.txt")), -1);  // the oldest
    EXPECT_EQ(ResumePlaceOf(second.settings, QStringLiteral("/t/1.txt")), 10);
    EXPECT_EQ(ResumePlaceOf(second.settings, QStringLiteral("/t/20.txt")), 200);
}

// Two copies of the program open at once: each exit keeps the places the other stored, and
// a place read again wins over the older one.
TEST_F(ViewSettingsTest, CopiesRunningAtOnceKeepEachOthersReadingPlaces) {
    ProgramRun before(profile);
    RememberResumePlace(before.settings, QStringLiteral("/t/old.txt"), 1);
    RememberResumePlace(before.settings, QStringLiteral("/t/both.txt"), 2);
    before.Exit();

    ProgramRun first(profile);
    ProgramRun second(profile);
    RememberResumePlace(first.settings, QStringLiteral("/t/a.txt"), 10);
    RememberResumePlace(second.settings, QStringLiteral("/t/b.txt"), 20);
    RememberResumePlace(second.settings, QStringLiteral("/t/both.txt"), 30);
    second.Exit();
    first.Exit();  // read both.txt at 2 and did not read it again: the other copy's 30 stays

    ProgramRun after(profile);
    std::vector<std::pair<QString, int>> places;
    for (const ResumePlace& place : after.settings.resumePlaces)
        places.push_back({place.path, place.position});
    EXPECT_EQ(places, (std::vector<std::pair<QString, int>>{{QStringLiteral("/t/a.txt"), 10},
                                                            {QStringLiteral("/t/both.txt"), 30},
                                                            {QStringLiteral("/t/b.txt"), 20},
                                                            {QStringLiteral("/t/old.txt"), 1}}));
}

TEST_F(ViewSettingsTest, BrokenReadingPlacesArePassedOver) {
    for (const char* value : {"x,/t/a.txt", "-4,/t/b.txt", "12", ",/t/c.txt", "9,"}) {
        SCOPED_TRACE(value);
        profile.WriteString(kResumeSection, QStringLiteral("File1"), QString::fromUtf8(value));
        ProgramRun run(profile);
        EXPECT_TRUE(run.settings.resumePlaces.empty());
    }
    profile.WriteString(kResumeSection, QStringLiteral("File2"),
                        QStringLiteral("5,/t/with,comma.txt"));
    ProgramRun run(profile);
    ASSERT_EQ(run.settings.resumePlaces.size(), 1u);
    EXPECT_EQ(ResumePlaceOf(run.settings, QStringLiteral("/t/with,comma.txt")), 5);
    // A shorter list empties the slots it no longer uses.
    run.settings.resumePlaces.clear();
    run.Exit();
    EXPECT_EQ(profile.GetString(kResumeSection, QStringLiteral("File2"), QStringLiteral("?")),
              QString());
}

// The screen font's zoom comes back; a profile's value out of reason is kept in range.
TEST_F(ViewSettingsTest, ZoomComesBackWithinRange) {
    ProgramRun(profile).Exit();
    EXPECT_TRUE(
        profile.GetString(kViewSettingsSection, QStringLiteral("画面の拡大"), QString()).isNull());
    const std::pair<const char*, int32_t> cases[] = {
        {"3", 3}, {"-2", -2}, {"0", 0}, {"99999", kMaxFontPoints}, {"-99999", -kMaxFontPoints},
        {"x", 0},
    };
    for (const auto& [written, read] : cases) {
        SCOPED_TRACE(written);
        profile.WriteString(kViewSettingsSection, QStringLiteral("画面の拡大"),
                            QString::fromUtf8(written));
        EXPECT_EQ(ProgramRun(profile).settings.zoom, read);
    }
    {
        ProgramRun run(profile);
        run.settings.zoom = 4;
        run.Exit();
    }
    EXPECT_EQ(ProgramRun(profile).settings.zoom, 4);
}

// The open documents and the main window's place come back; a shorter list leaves no
// entries of the longer one behind.
TEST_F(ViewSettingsTest, OpenDocumentsAndTheWindowComeBack) {
    {
        ProgramRun run(profile);
        EXPECT_EQ(run.settings.reopenDocuments, 1);
        EXPECT_TRUE(run.settings.openDocuments.empty());
        run.settings.mainWindow = QByteArray("\x01\x02geometry", 10);
        run.settings.openDocuments = {{"/a/one.txt", 3}, {"/b/二.txt", 0}, {"/c/3.txt", 9}};
        run.Exit();
    }
    {
        ProgramRun run(profile);
        EXPECT_EQ(run.settings.mainWindow, QByteArray("\x01\x02geometry", 10));
        ASSERT_EQ(run.settings.openDocuments.size(), 3u);
        EXPECT_EQ(run.settings.openDocuments[1].path, QStringLiteral("/b/二.txt"));
        EXPECT_EQ(run.settings.openDocuments[2].caret, 9);
        run.settings.openDocuments = {{"/d/4.txt", 1}};
        run.Exit();
    }
    const QString text = QString::fromUtf8(ReadAll(path));
    EXPECT_FALSE(text.contains(QStringLiteral("one.txt"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("二.txt")));
    ProgramRun run(profile);
    ASSERT_EQ(run.settings.openDocuments.size(), 1u);
    EXPECT_EQ(run.settings.openDocuments[0].path, QStringLiteral("/d/4.txt"));
    EXPECT_EQ(run.settings.openDocuments[0].caret, 1);
}
