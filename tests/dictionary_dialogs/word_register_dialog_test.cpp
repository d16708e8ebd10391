// The word registration dialog: opening on a new or existing file, the numbered rows,
// every scroll code, the cleaning on 登 録 and what reaches the file, Cancel, Escape,
// the close box and Enter, the failures and their messages, and the file closed
// however the dialog ends.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "EnterPresser.h"
#include "core/Cp932.h"
#include "core/MessageBox.h"
#include "dictionary_dialogs/DictionaryEditorDlg.h"
#include "dictionary_dialogs/WordRegisterDlg.h"
#include "resources/ResourceIds.h"
#include "support/MessageRecorder.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Sjis(const char* utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

struct Box {
    std::string text;
    unsigned type;
    bool operator==(const Box&) const = default;
};

// The boxes shown, each with its first line: its fixed text (the path and the cause follow).
std::vector<Box> Boxes(const MessageRecorder& messages) {
    std::vector<Box> boxes;
    for (const MessageRecorder::Shown& box : messages.shown)
        boxes.push_back({FirstLine(box.text), box.type});
    return boxes;
}

// A file object whose writes can be made to fail.
class FailingFile : public CRetryFile {
public:
    void Write(const void* buffer, unsigned count) override {
        if (failWrites) throw CFileException(CFileException::diskFull, ENOSPC);
        CRetryFile::Write(buffer, count);
    }
    bool failWrites = false;
};

const Box kOpenFailed{kDictionaryCannotOpen, MB_OK | MB_ICONSTOP};
const Box kWriteFailed{kDictionaryCannotWrite, MB_OK | MB_ICONSTOP};
const Box kReadFailed{kDictionaryCannotRead, MB_OK};  // the framework adds its warning icon

class WordRegisterDlgTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        table.Reset();
        store.path = Path();
        messages.answer = IDNO;  // to a question
    }
    void TearDown() override { CDialog::s_modalHook = nullptr; }

    std::string Path() const { return m_dir.filePath("MURM.DIC").toStdString(); }

    // A file of records: (record, word, reading) in code page 932, and the speed.
    void WriteDictionary(const std::vector<std::tuple<int, std::string, std::string>>& entries,
                         int speed = 200) {
        Bytes bytes(DICTIONARY_FILE_SIZE, 0);
        for (const auto& [r, word, reading] : entries) {
            uint8_t* record = bytes.data() + DICTIONARY_RECORD_SIZE * r;
            std::memcpy(record + DICTIONARY_WORD_OFFSET, word.data(),
                        std::min<size_t>(word.size(), DICTIONARY_WORD_SIZE));
            std::memcpy(record + DICTIONARY_READING_OFFSET, reading.data(),
                        std::min<size_t>(reading.size(), DICTIONARY_READING_SIZE));
        }
        bytes[DICTIONARY_SPEED_OFFSET] = static_cast<uint8_t>(speed & 0xFF);
        bytes[DICTIONARY_SPEED_OFFSET + 1] = static_cast<uint8_t>(speed >> 8);
        WriteBytes(bytes);
    }
    void WriteBytes(const Bytes& bytes) const {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    Bytes FileBytes() const {
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A field of the file as text: its bytes before the first zero.
    std::string Word(const Bytes& file, int r) const { return Field(file, r, true); }
    std::string Reading(const Bytes& file, int r) const { return Field(file, r, false); }
    static std::string Field(const Bytes& file, int r, bool word) {
        const int offset = DICTIONARY_RECORD_SIZE * r +
                           (word ? DICTIONARY_WORD_OFFSET : DICTIONARY_READING_OFFSET);
        const int size = word ? DICTIONARY_WORD_SIZE : DICTIONARY_READING_SIZE;
        std::string text;
        for (int i = 0; i < size && file[offset + i] != 0; ++i)
            text += static_cast<char>(file[offset + i]);
        return text;
    }
    static int Speed(const Bytes& file) {
        return static_cast<int16_t>(file[DICTIONARY_SPEED_OFFSET] |
                                    (file[DICTIONARY_SPEED_OFFSET + 1] << 8));
    }

    int Run(CWordRegisterDlg& dlg, const std::function<void(CWordRegisterDlg&)>& body) {
        CDialog::s_modalHook = [&](CDialog&) { body(dlg); };
        return dlg.DoModal();
    }

    // The texts of the five rows, as UTF-8.
    static std::vector<std::string> Numbers(CDialog& d) {
        std::vector<std::string> texts;
        for (unsigned id : IDC_WORD_ROW_NUMBER) texts.push_back(d.GetDlgItemText(id).toStdString());
        return texts;
    }
    static void Type(CDialog& d, unsigned id, const char* utf8) {
        d.SetDlgItemText(id, QString::fromUtf8(utf8));
    }
    static void TypeBytes(CDialog& d, unsigned id, const std::string& bytes) {
        d.SetDlgItemText(id, QString::fromStdU16String(cp932::Decode(bytes)));
    }
    static void Scroll(CDialog& d, unsigned code, int pos = 0) {
        auto* bar = d.GetDlgItemAs<CScrollBar>(IDC_WORD_SCROLL);
        ASSERT_NE(bar, nullptr);
        bar->onScroll(code, pos);
    }

    WordTable table;
    SpeechSettings settings;
    DictionaryStore store;
    MessageRecorder messages;
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(WordRegisterDlgTest, FreshFileTakesAWordInTheFirstRow) {
    settings.speed = 340;
    CWordRegisterDlg dlg(store);
    dlg.m_newFileSpeed = settings.speed;
    const int result = Run(dlg, [&](CWordRegisterDlg& d) {
        // The file exists now, as a new one: no words and the current speed.
        const Bytes created = FileBytes();
        ASSERT_EQ(created.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
        EXPECT_EQ(Speed(created), 340);
        EXPECT_EQ(Numbers(d), (std::vector<std::string>{"   1", "   2", "   3", "   4", "   5"}));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_WORD[i]), "");
            EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_READING[i]), "");
        }
        EXPECT_EQ(d.GetSafeHwnd()->focusWidget(), d.GetDlgItem(IDOK));
        Type(d, IDC_WORD_ROW_WORD[0], "漢字");
        Type(d, IDC_WORD_ROW_READING[0], "ｶﾝｼﾞ");
        d.PressButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(messages.shown.empty());
    const Bytes file = FileBytes();
    ASSERT_EQ(file.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
    EXPECT_EQ(Word(file, 0), Sjis("漢字"));
    EXPECT_EQ(Reading(file, 0), Sjis("ｶﾝｼﾞ"));
    EXPECT_EQ(Speed(file), 340);
    // Nothing else in the file.
    Bytes expected(DICTIONARY_FILE_SIZE, 0);
    std::memcpy(expected.data(), file.data(), DICTIONARY_RECORD_SIZE);
    EXPECT_EQ(file, expected);
}

TEST_F(WordRegisterDlgTest, ScrollCodesMoveTheRowsWithinTheRecords) {
    struct Step {
        unsigned code;
        int pos;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int top;
    };
    const std::vector<Case> cases = {
        {"line down", {{SB_LINEDOWN, 0}}, 1},
        {"line up at the top", {{SB_LINEUP, 0}}, 0},
        {"page down", {{SB_PAGEDOWN, 0}}, 5},
        {"page up at 3", {{SB_THUMBPOSITION, 3}, {SB_PAGEUP, 0}}, 0},
        {"page down near the end", {{SB_THUMBPOSITION, 1017}, {SB_PAGEDOWN, 0}}, 1019},
        {"line down at 1019", {{SB_THUMBPOSITION, 1019}, {SB_LINEDOWN, 0}}, 1019},
        {"thumb released beyond the end", {{SB_THUMBPOSITION, 5000}}, 1019},
        {"thumb dragged", {{SB_THUMBTRACK, 500}}, 0},
        {"top, bottom and end of scroll",
         {{SB_PAGEDOWN, 0}, {SB_TOP, 0}, {SB_BOTTOM, 0}, {SB_ENDSCROLL, 0}},
         5},
    };
    WriteDictionary({{1019, Sjis("終"), Sjis("ｵﾜﾘ")}, {1023, Sjis("末"), Sjis("ｽｴ")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWordRegisterDlg dlg(store);
        dlg.m_newFileSpeed = settings.speed;
        Run(dlg, [&](CWordRegisterDlg& d) {
            for (const Step& step : c.steps) Scroll(d, step.code, step.pos);
            EXPECT_EQ(d.TopRow(), c.top);
            auto* bar = d.GetDlgItemAs<CScrollBar>(IDC_WORD_SCROLL);
            EXPECT_EQ(bar->GetScrollPos(), c.top);
            int minPos = -1, maxPos = -1;
            bar->GetScrollRange(&minPos, &maxPos);
            EXPECT_EQ(minPos, 0);
            EXPECT_EQ(maxPos, 1019);
            EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_NUMBER[0]).toStdString(),
                      QString::asprintf("%4d", c.top + 1).toStdString());
            d.PressButton(IDCANCEL);
        });
    }

    CWordRegisterDlg dlg(store);

    dlg.m_newFileSpeed = settings.speed;
    Run(dlg, [&](CWordRegisterDlg& d) {
        Scroll(d, SB_THUMBPOSITION, 1019);
        EXPECT_EQ(Numbers(d), (std::vector<std::string>{"1020", "1021", "1022", "1023", "1024"}));
        EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_WORD[0]), QString::fromUtf8("終"));
        EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_READING[4]), QString::fromUtf8("ｽｴ"));
        d.PressButton(IDCANCEL);
    });
}

// Up and Down move between the rows and, past the first or last, scroll them by one;
// Page Up and Page Down scroll by five; the focus stays in its column. Each box is named
// by its record and column as the rows scroll.
TEST_F(WordRegisterDlgTest, ArrowAndPageKeysScrollTheRowsAsTheBarDoes) {
    WriteDictionary({{6, Sjis("月"), Sjis("ﾂｷ")}});
    const unsigned* word = IDC_WORD_ROW_WORD;
    const unsigned* reading = IDC_WORD_ROW_READING;
    struct Step {
        unsigned from;
        int key;
        int top;  // afterwards
        unsigned focus;
    };
    const Step steps[] = {
        {reading[0], Qt::Key_Up, 0, reading[0]},  // at the first record: stays
        {reading[0], Qt::Key_Down, 0, reading[1]}, {reading[4], Qt::Key_Down, 1, reading[4]},
        {word[4], Qt::Key_Down, 2, word[4]},       {word[4], Qt::Key_PageDown, 7, word[4]},
        {word[3], Qt::Key_Up, 7, word[2]},         {word[0], Qt::Key_Up, 6, word[0]},
        {word[2], Qt::Key_PageUp, 1, word[2]},     {word[2], Qt::Key_PageUp, 0, word[2]},
    };
    CWordRegisterDlg dlg(store);
    Run(dlg, [&](CWordRegisterDlg& d) {
        // An edit in the last row lives on when a key scrolls it away.
        TypeBytes(d, reading[4], Sjis("ﾕｷ"));
        for (const Step& step : steps) {
            SCOPED_TRACE(std::to_string(step.from) + " key " + std::to_string(step.key));
            QTest::keyClick(d.GetDlgItem(step.from), static_cast<Qt::Key>(step.key));
            EXPECT_EQ(d.TopRow(), step.top);
            EXPECT_EQ(d.GetDlgItemAs<CScrollBar>(IDC_WORD_SCROLL)->GetScrollPos(), step.top);
            EXPECT_EQ(d.GetSafeHwnd()->focusWidget(), d.GetDlgItem(step.focus));
            for (int i = 0; i < CWordRegisterDlg::kRows; ++i) {
                const std::string row = std::to_string(step.top + i + 1) + " 行目 ";
                EXPECT_EQ(d.GetDlgItem(word[i])->accessibleName().toStdString(), row + "単語");
                EXPECT_EQ(d.GetDlgItem(reading[i])->accessibleName().toStdString(), row + "読み");
            }
        }
        QTest::keyClick(d.GetDlgItem(word[4]), Qt::Key_Down);  // records 1 to 5
        EXPECT_EQ(d.GetDlgItemText(reading[3]), QString::fromUtf8("ﾕｷ"));
        QTest::keyClick(d.GetDlgItem(word[4]), Qt::Key_Down);  // records 2 to 6
        EXPECT_EQ(d.GetDlgItemText(word[4]), QString::fromUtf8("月"));
        d.PressButton(IDCANCEL);
    });
}

TEST_F(WordRegisterDlgTest, EditsLastAcrossScrollingAndCancelWritesNothing) {
    WriteDictionary({{1, Sjis("雪"), Sjis("ﾕｷ")}, {6, Sjis("月"), Sjis("ﾂｷ")}}, 250);
    const Bytes before = FileBytes();
    settings.speed = 250;
    struct Ending {
        const char* name;
        std::function<void(CWordRegisterDlg&)> end;
    };
    const std::vector<Ending> endings = {
        {"取り消し", [](CWordRegisterDlg& d) { d.PressButton(IDCANCEL); }},
        {"Escape",
         [](CWordRegisterDlg& d) {
             QTest::keyClick(d.GetDlgItem(IDC_WORD_ROW_WORD[1]), Qt::Key_Escape);
         }},
        {"close box",
         [](CWordRegisterDlg& d) {
             d.GetSafeHwnd()->show();
             d.GetSafeHwnd()->close();
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        FailingFile file;
        CWordRegisterDlg dlg(store, file);
        dlg.m_newFileSpeed = settings.speed;
        const int result = Run(dlg, [&](CWordRegisterDlg& d) {
            EXPECT_TRUE(file.IsOpen());  // held open while the dialog is shown
            Type(d, IDC_WORD_ROW_WORD[1], "雨");
            Scroll(d, SB_PAGEDOWN);
            EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_WORD[1]), QString::fromUtf8("月"));
            Scroll(d, SB_PAGEUP);
            EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_WORD[1]), QString::fromUtf8("雨"));
            EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_READING[1]), QString::fromUtf8("ﾕｷ"));
            ending.end(d);
            EXPECT_TRUE(d.IsEnded());
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(FileBytes(), before);
        EXPECT_EQ(settings.speed, 250);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WordRegisterDlgTest, EnterInAnEditBoxDoesNothing) {
    WriteDictionary({});
    const Bytes before = FileBytes();
    CWordRegisterDlg dlg(store);
    dlg.m_newFileSpeed = settings.speed;
    const int result = Run(dlg, [&](CWordRegisterDlg& d) {
        Type(d, IDC_WORD_ROW_WORD[0], "雪");
        Type(d, IDC_WORD_ROW_READING[0], "ﾕｷ");
        for (unsigned id : {IDC_WORD_ROW_WORD[0], IDC_WORD_ROW_READING[3]}) {
            d.GetDlgItem(id)->setFocus();
            d.PressEnter();
            QTest::keyClick(d.GetDlgItem(id), Qt::Key_Return);
            EXPECT_FALSE(d.IsEnded());
        }
        EXPECT_EQ(FileBytes(), before);
        // Enter on the focused 登 録 presses it.
        d.GetDlgItem(IDOK)->setFocus();
        d.PressEnter();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Word(FileBytes(), 0), Sjis("雪"));
}

// As the view runs it: a reading typed in kana goes in as half-width katakana, and what
// the cleaning drops of what was typed is told, whole, before the file is written.
TEST_F(WordRegisterDlgTest, RegistrationCleansWhatWasTypedAndSaysWhatItDropped) {
    struct Case {
        const char* name;
        std::string word, reading;  // typed, code page 932
        std::string storedWord, storedReading;
        const char* told;  // in the message before the write, or nullptr for no message
    };
    const std::string nineteen(19, '\xB1');  // ｱ × 19
    const std::vector<Case> cases = {
        {"half-width space in the word", Sjis("単 語"), Sjis("ﾀﾝｺﾞ"), Sjis("単語"), Sjis("ﾀﾝｺﾞ"),
         "3 行目の語「単 語」から 空白 を除いて「単語」を登録します。"},
        {"full-width space in the word", Sjis("単　語"), Sjis("ﾀﾝｺﾞ"), Sjis("単語"), Sjis("ﾀﾝｺﾞ"),
         "から 空白 を除いて「単語」"},
        {"space, digit and letter in the reading", Sjis("漢字"), Sjis("ｶﾝ ｼﾞ1a"), Sjis("漢字"),
         Sjis("ｶﾝｼﾞ"), "3 行目の読み「ｶﾝ ｼﾞ1a」から 空白、「1」、「a」 を除いて「ｶﾝｼﾞ」を"},
        {"signs and the pause stay", Sjis("雪"), Sjis("ﾕｷ-!"), Sjis("雪"), Sjis("ﾕｷ-!"), nullptr},
        {"hiragana reading", Sjis("雪"), Sjis("ゆき"), Sjis("雪"), Sjis("ﾕｷ"), nullptr},
        {"full-width katakana reading", Sjis("雪"), Sjis("ﾕキ"), Sjis("雪"), Sjis("ﾕｷ"), nullptr},
        {"voiced, semi-voiced and small kana", Sjis("学校"), Sjis("がっこうぱゃヴィ"), Sjis("学校"),
         Sjis("ｶﾞｯｺｳﾊﾟｬｳﾞｨ"), nullptr},
        {"the marks typed apart", Sjis("旗"), Sjis("は゛た゜"), Sjis("旗"), Sjis("ﾊﾞﾀﾟ"), nullptr},
        {"long-vowel mark as the pause, old kana as the nearest", Sjis("麺"), Sjis("ラーメンゐ"),
         Sjis("麺"), Sjis("ﾗ-ﾒﾝｲ"), nullptr},
        {"kanji in the reading", Sjis("雪"), Sjis("ゆ木"), Sjis("雪"), Sjis("ﾕ"),
         "「木」 を除いて"},
        {"Latin word kept", "Qt6", Sjis("ｷｭｰﾃｨｰ"), "Qt6", Sjis("ｷｭｰﾃｨｰ"), nullptr},
        {"long word cut to 8 bytes", "ABCDEFGHIJ", Sjis("ｱ"), "ABCDEFGH", Sjis("ｱ"),
         "「ABCDEFGHIJ」から 「I」、「J」 を除いて"},
        // No lone lead byte: a character that does not fit stays out whole.
        {"9-byte word, lead byte eighth", "ABCDEFG" + Sjis("漢"), Sjis("ｱ"), "ABCDEFG", Sjis("ｱ"),
         "「漢」 を除いて"},
        {"reading with a double-byte character at byte 19", Sjis("雪"), nineteen + Sjis("漢"),
         Sjis("雪"), nineteen, "「漢」 を除いて"},
        {"long reading cut to 20 bytes", Sjis("雪"), std::string(25, '\xB2'), Sjis("雪"),
         std::string(20, '\xB2'), "から 「ｲ」、「ｲ」、「ｲ」、「ｲ」、「ｲ」 を除いて"},
        {"a reading in kana too long once converted", Sjis("雪"),
         Sjis("あいうえおかきくけこさしすせそ"), Sjis("雪"), Sjis("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDictionary({});
        messages.shown.clear();
        CWordRegisterDlg dlg(store);
        dlg.m_newFileSpeed = settings.speed;
        dlg.ConvertReadingsWith(HalfWidthReading);
        EXPECT_EQ(Run(dlg,
                      [&](CWordRegisterDlg& d) {
                          TypeBytes(d, IDC_WORD_ROW_WORD[2], c.word);
                          TypeBytes(d, IDC_WORD_ROW_READING[2], c.reading);
                          d.PressButton(IDOK);
                      }),
                  IDOK);
        const Bytes file = FileBytes();
        EXPECT_EQ(Word(file, 2), c.storedWord);
        EXPECT_EQ(Reading(file, 2), c.storedReading);
        if (c.told == nullptr) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_NE(messages.shown[0].text.find(c.told), std::string::npos)
                << messages.shown[0].text;
            EXPECT_EQ(messages.shown[0].type, MB_OK | MB_ICONINFORMATION);
        }
    }
}

// Without a conversion (the dialog as it stands alone) a reading in kana is cleaned away.
TEST_F(WordRegisterDlgTest, WithoutAConversionAKanaReadingIsDropped) {
    WriteDictionary({});
    CWordRegisterDlg dlg(store);
    Run(dlg, [&](CWordRegisterDlg& d) {
        TypeBytes(d, IDC_WORD_ROW_WORD[0], Sjis("雪"));
        TypeBytes(d, IDC_WORD_ROW_READING[0], Sjis("ゆき"));
        d.PressButton(IDOK);
    });
    EXPECT_EQ(Reading(FileBytes(), 0), "");
}

TEST_F(WordRegisterDlgTest, RowsAreStoredCutBetweenCharacters) {
    WriteDictionary({});
    CWordRegisterDlg dlg(store);
    dlg.m_newFileSpeed = settings.speed;
    Run(dlg, [&](CWordRegisterDlg& d) {
        TypeBytes(d, IDC_WORD_ROW_WORD[0], "ABCDEFG" + Sjis("漢"));
        TypeBytes(d, IDC_WORD_ROW_READING[0], std::string(19, '\xB1') + Sjis("漢"));
        TypeBytes(d, IDC_WORD_ROW_WORD[1], "ABCDEFGHIJ");
        Scroll(d, SB_PAGEDOWN);
        Scroll(d, SB_PAGEUP);
        // What the working copy holds: no lone lead byte at the cut.
        EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_WORD[0]), "ABCDEFG");
        EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_READING[0]).toStdString(),
                  cp932::FromCp932ToUtf8(std::string(19, '\xB1')));
        EXPECT_EQ(d.GetDlgItemText(IDC_WORD_ROW_WORD[1]), "ABCDEFGH");
        d.PressButton(IDCANCEL);
    });
}

TEST_F(WordRegisterDlgTest, CleaningOfRecordsAsTheyLieInTheFile) {
    struct Case {
        const char* name;
        std::string word, reading;  // the raw fields (cut to 9 and 21 bytes)
        std::string storedWord, storedReading;
    };
    const std::string twenty = std::string(19, '\xB1') + "\x8A";  // lead byte at byte 19
    const std::vector<Case> cases = {
        {"spaces", "\x81\x40X Y", "\xB1 \xB2", "XY", "\xB1\xB2"},
        {"word of 8 bytes ending in a lead byte", "ABCDEFG\x8A", "\xB1", "ABCDEFG", "\xB1"},
        {"word field without a zero", "ABCDEFGHI", "\xB1", "ABCDEFGH", "\xB1"},
        {"double-byte character over bytes 7 and 8", "ABCDEFG" + Sjis("漢"), "\xB1", "ABCDEFG",
         "\xB1"},
        {"reading with a lead byte at byte 19", "A", twenty, "A", std::string(19, '\xB1')},
        {"control bytes and signs stay in the reading", "A", "\x01\x21\x2F\x7B\x7F\xB1", "A",
         "\x01\x21\x2F\x7B\x7F\xB1"},
        {"digits, letters and the signs between them go", "A", "\x30\x39\x40\x5C\x7A\xB1", "A",
         "\xB1"},
        {"what follows the zero carries nothing", std::string("AB\0CD", 5),
         std::string("\xB1\0\xB2", 3), "AB", "\xB1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t record[DICTIONARY_RECORD_SIZE] = {};
        std::memcpy(record + DICTIONARY_WORD_OFFSET, c.word.data(),
                    std::min<size_t>(c.word.size(), DICTIONARY_WORD_SIZE));
        std::memcpy(record + DICTIONARY_READING_OFFSET, c.reading.data(),
                    std::min<size_t>(c.reading.size(), DICTIONARY_READING_SIZE));
        uint8_t out[DICTIONARY_RECORD_SIZE] = {};
        CleanDictionaryRecord(record, out);
        uint8_t expected[DICTIONARY_RECORD_SIZE] = {};
        std::memcpy(expected + DICTIONARY_WORD_OFFSET, c.storedWord.data(), c.storedWord.size());
        std::memcpy(expected + DICTIONARY_READING_OFFSET, c.storedReading.data(),
                    c.storedReading.size());
        EXPECT_EQ(Bytes(out, out + DICTIONARY_RECORD_SIZE),
                  Bytes(expected, expected + DICTIONARY_RECORD_SIZE));
    }

    // Records that were never shown are cleaned as well.
    WriteDictionary({{700, "\x92\x50 \x8C\xEA", "\xC0\xDD 1"}});
    CWordRegisterDlg dlg(store);
    dlg.m_newFileSpeed = settings.speed;
    Run(dlg, [](CWordRegisterDlg& d) { d.PressButton(IDOK); });
    const Bytes file = FileBytes();
    EXPECT_EQ(Word(file, 700), Sjis("単語"));
    EXPECT_EQ(Reading(file, 700), Sjis("ﾀﾝ"));
}

TEST_F(WordRegisterDlgTest, ClearedFieldDropsTheEntryFromTheNextLoad) {
    WriteDictionary(
        {{0, Sjis("雪"), Sjis("ﾕｷ")}, {1, Sjis("月"), Sjis("ﾂｷ")}, {2, Sjis("星"), Sjis("ﾎｼ")}});
    CWordRegisterDlg dlg(store);
    dlg.m_newFileSpeed = settings.speed;
    Run(dlg, [](CWordRegisterDlg& d) {
        d.SetDlgItemText(IDC_WORD_ROW_WORD[0], "");
        d.SetDlgItemText(IDC_WORD_ROW_READING[2], "");
        d.PressButton(IDOK);
    });
    const Bytes file = FileBytes();
    EXPECT_EQ(Word(file, 0), "");
    EXPECT_EQ(Reading(file, 0), Sjis("ﾕｷ"));  // the other field stays in the file
    EXPECT_EQ(Word(file, 2), Sjis("星"));
    ASSERT_TRUE(LoadDictionary(store, settings.speed).opened);
    RebuildWordTable(store.image, table);
    EXPECT_EQ(std::string(table.word[BUILTIN_WORD_COUNT]), Sjis("月"));
    EXPECT_TRUE(table.IsEmptySlot(BUILTIN_WORD_COUNT + 1));
}

// 登 録 reads the file again and writes only the records the user changed: what another
// copy wrote meanwhile to other records and to the speed stays. A record both changed is
// only overwritten when the user says so; otherwise nothing is written and the dialog
// stays open.
// 登 録 after another copy wrote the file meanwhile: its records stay. A new word typed
// into a record it took goes to a free record; a word edited here that it changed too is
// asked about, the question naming what would be lost, and Enter (いいえ) keeps its word.
TEST_F(WordRegisterDlgTest, WhatAnotherCopyWroteMeanwhileIsKept) {
    constexpr int kEnter = 0;
    struct Case {
        const char* name;
        std::vector<std::tuple<int, const char*, const char*>> typed;  // row, word, reading
        bool peerChangesRecord3;  // else it adds 月 in record 4
        int answer;               // to the question; kEnter: its default button
        bool asked, ends;
        std::vector<std::pair<int, std::string>> words;  // afterwards, by record
    } cases[] = {
        {"no edit", {}, false, kEnter, false, true, {{1, ""}, {3, "雪"}, {4, "月"}}},
        {"another record edited",
         {{1, "雨", "ｱﾒ"}},
         false,
         kEnter,
         false,
         true,
         {{1, "雨"}, {3, "雪"}, {4, "月"}}},
        {"a new word into the record taken meanwhile goes to a free one",
         {{4, "雨", "ｱﾒ"}},
         false,
         kEnter,
         false,
         true,
         {{0, "雨"}, {3, "雪"}, {4, "月"}}},
        {"an edited word changed meanwhile, Enter: the other copy's kept, the rest written",
         {{3, "雨", "ｱﾒ"}, {1, "雲", "ｸﾓ"}},
         true,
         kEnter,
         true,
         true,
         {{1, "雲"}, {3, "霜"}}},
        {"... はい: overwritten",
         {{3, "雨", "ｱﾒ"}, {1, "雲", "ｸﾓ"}},
         true,
         IDYES,
         true,
         true,
         {{1, "雲"}, {3, "雨"}}},
        {"... キャンセル: nothing written, the dialog stays",
         {{3, "雨", "ｱﾒ"}, {1, "雲", "ｸﾓ"}},
         true,
         IDCANCEL,
         true,
         false,
         {{1, ""}, {3, "霜"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDictionary({{3, Sjis("雪"), Sjis("ﾕｷ")}}, 300);
        EnterPresser enter;
        if (c.answer != kEnter) enter.answers = {c.answer};
        CWordRegisterDlg dlg(store);
        Run(dlg, [&](CWordRegisterDlg& d) {
            for (const auto& [row, word, reading] : c.typed) {
                Type(d, IDC_WORD_ROW_WORD[row], word);
                Type(d, IDC_WORD_ROW_READING[row], reading);
            }
            // Another copy writes the file meanwhile.
            if (c.peerChangesRecord3)
                WriteDictionary({{3, Sjis("霜"), Sjis("ｼﾓ")}}, 500);
            else
                WriteDictionary({{3, Sjis("雪"), Sjis("ﾕｷ")}, {4, Sjis("月"), Sjis("ﾂｷ")}}, 500);
            d.PressButton(IDOK);
            EXPECT_EQ(d.IsEnded(), c.ends);
            if (!d.IsEnded()) d.PressButton(IDCANCEL);
        });
        ASSERT_EQ(enter.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(enter.shown[0].type, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
            const std::string& text = enter.shown[0].text;
            EXPECT_NE(text.find("4 行目: ほかで 「霜」(ｼﾓ)、ここでは 「雨」(ｱﾒ)"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("上書きしますか"), std::string::npos);
            EXPECT_EQ(text.find("2 行目"), std::string::npos);  // no conflict there
        }
        const Bytes file = FileBytes();
        for (const auto& [record, word] : c.words)
            EXPECT_EQ(Word(file, record), Sjis(word.c_str())) << "record " << record;
        EXPECT_EQ(Speed(file), 500);
    }
}

// Another program puts a new file under the name while the dialog is open (a copy renamed
// over it, or the file removed): 登 録 writes into the file the path names.
TEST_F(WordRegisterDlgTest, RegistrationLandsInTheFileThePathNamesNow) {
    struct Case {
        const char* name;
        bool removed;
        std::vector<std::pair<int, std::string>> words;  // afterwards, by record
    } cases[] = {
        {"replaced by a copy with a word more", false, {{0, "山川"}, {3, "雪"}, {4, "月"}}},
        {"removed", true, {{0, "山川"}, {3, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDictionary({{3, Sjis("雪"), Sjis("ﾕｷ")}}, 300);
        messages.shown.clear();
        CWordRegisterDlg dlg(store);
        Run(dlg, [&](CWordRegisterDlg& d) {
            Type(d, IDC_WORD_ROW_WORD[0], "山川");
            Type(d, IDC_WORD_ROW_READING[0], "ﾔﾏｶﾜ");
            const std::string other = Path() + ".sync";
            if (c.removed) {
                ASSERT_EQ(std::remove(Path().c_str()), 0);
            } else {
                Bytes copy = FileBytes();
                const std::string moon = Sjis("月"), reading = Sjis("ﾂｷ");
                std::memcpy(copy.data() + 4 * DICTIONARY_RECORD_SIZE, moon.data(), moon.size());
                std::memcpy(copy.data() + 4 * DICTIONARY_RECORD_SIZE + DICTIONARY_READING_OFFSET,
                            reading.data(), reading.size());
                std::ofstream(other, std::ios::binary)
                    .write(reinterpret_cast<const char*>(copy.data()),
                           static_cast<std::streamsize>(copy.size()));
                ASSERT_EQ(std::rename(other.c_str(), Path().c_str()), 0);
            }
            d.PressButton(IDOK);
            EXPECT_TRUE(d.IsEnded());
        });
        EXPECT_TRUE(messages.shown.empty());
        const Bytes file = FileBytes();
        ASSERT_EQ(file.size(), static_cast<size_t>(DICTIONARY_FILE_SIZE));
        for (const auto& [record, word] : c.words)
            EXPECT_EQ(Word(file, record), Sjis(word.c_str())) << "record " << record;
    }
}

TEST_F(WordRegisterDlgTest, FailuresTellTheUserAndTheFileIsClosed) {
    struct Case {
        const char* name;
        std::function<void(WordRegisterDlgTest&, FailingFile&)> prepare;
        bool failOutput;  // the write on 登 録 fails
        std::vector<Box> shown;
        bool endsOnOpening;
        size_t fileSize;  // afterwards; 0: no file
    };
    const std::vector<Case> cases = {
        {"neither opened nor created",
         [](WordRegisterDlgTest& t, FailingFile&) {
             t.store.path = t.m_dir.filePath("missing/MURM.DIC").toStdString();
         },
         false,
         {kOpenFailed, kReadFailed},
         true,
         0},
        {"new file cannot be written",
         [](WordRegisterDlgTest&, FailingFile& file) { file.failWrites = true; },
         false,
         {kOpenFailed, kReadFailed},
         true,
         0},
        {"empty file cannot be filled",
         [](WordRegisterDlgTest& t, FailingFile& file) {
             t.WriteBytes({});
             file.failWrites = true;
         },
         false,
         {kWriteFailed, kReadFailed},
         true,
         0},
        {"shorter than a whole file",
         [](WordRegisterDlgTest& t, FailingFile&) { t.WriteBytes(Bytes(100, 0x41)); },
         false,
         {kReadFailed},
         true,
         100},
        {"output cannot be written",
         [](WordRegisterDlgTest& t, FailingFile&) {
             t.WriteDictionary({{0, "A", "\xB1"}});
         },
         true,
         {kWriteFailed},
         false,
         DICTIONARY_FILE_SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(Path().c_str());
        store.path = Path();
        messages.shown.clear();
        FailingFile file;
        c.prepare(*this, file);
        const Bytes before = FileBytes();
        CWordRegisterDlg dlg(store, file);
        dlg.m_newFileSpeed = settings.speed;
        bool endedOnOpening = false;
        const int result = Run(dlg, [&](CWordRegisterDlg& d) {
            endedOnOpening = d.IsEnded();
            if (endedOnOpening) return;
            Type(d, IDC_WORD_ROW_WORD[0], "雪");
            file.failWrites = c.failOutput;
            d.PressButton(IDOK);
        });
        EXPECT_EQ(result, IDOK);  // the view reloads either way
        EXPECT_EQ(endedOnOpening, c.endsOnOpening);
        EXPECT_EQ(Boxes(messages), c.shown);
        EXPECT_FALSE(file.IsOpen());
        const Bytes after = FileBytes();
        EXPECT_EQ(after.size(), c.fileSize);
        if (c.fileSize) {
            EXPECT_EQ(after, before);  // the file keeps what it held
        }
    }
}

TEST_F(WordRegisterDlgTest, FileIsClosedWhenTheDialogIsLeftOpen) {
    WriteDictionary({});
    FailingFile file;
    CWordRegisterDlg dlg(store, file);
    dlg.m_newFileSpeed = settings.speed;
    EXPECT_EQ(Run(dlg, [&](CWordRegisterDlg&) { EXPECT_TRUE(file.IsOpen()); }), IDCANCEL);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(WordRegisterDlgTest, TabOrderRunsThroughTheRows) {
    WriteDictionary({});
    CWordRegisterDlg dlg(store);
    dlg.m_newFileSpeed = settings.speed;
    Run(dlg, [](CWordRegisterDlg& d) {
        std::vector<QWidget*> expected = {d.GetDlgItem(IDOK)};
        for (int i = 0; i < 5; ++i) {
            expected.push_back(d.GetDlgItem(IDC_WORD_ROW_WORD[i]));
            expected.push_back(d.GetDlgItem(IDC_WORD_ROW_READING[i]));
        }
        expected.push_back(d.GetDlgItem(IDCANCEL));
        std::vector<QWidget*> order;
        for (QWidget* w : d.TabOrder())
            if (!w->isHidden()) order.push_back(w);  // the hidden default button is skipped
        EXPECT_EQ(order, expected);
        EXPECT_TRUE(d.GetDlgItem(IDC_WORD_DUMMY)->isHidden());
        EXPECT_EQ(d.DefaultButton(), IDC_WORD_DUMMY);
        d.PressButton(IDCANCEL);
    });
}
