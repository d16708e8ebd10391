// The view's settings commands: speed and repeat into the engine and the file, word
// registration followed by a reload of the dictionary, page layout into the view
// settings and through the profile into the next run.
#include <QLineEdit>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <vector>

#include "EditorFixture.h"
#include "editor/PageLayoutDlg.h"
#include "framework/Dialog.h"
#include "resources/ResourceIds.h"
#include "speech/SpeechSequencer.h"

namespace {

using Names = std::vector<std::string>;

class ViewDialogs : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        m_dictionary->path = DictionaryPath();
    }
    void TearDown() override {
        CDialog::s_modalHook = nullptr;
        EditorFixture::TearDown();
    }
    std::string DictionaryPath() const { return FilePath("MURM.DIC").toStdString(); }
    std::vector<uint8_t> DictionaryBytes() const {
        std::ifstream in(DictionaryPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int FileSpeed() const {
        const std::vector<uint8_t> bytes = DictionaryBytes();
        if (bytes.size() < DICTIONARY_FILE_SIZE) return -1;
        return static_cast<int16_t>(bytes[DICTIONARY_SPEED_OFFSET] |
                                    (bytes[DICTIONARY_SPEED_OFFSET + 1] << 8));
    }
    // Sends id with body answering the dialog it opens.
    bool SendAnswering(unsigned id, const std::function<void(CDialog&)>& body) {
        CDialog::s_modalHook = body;
        const bool sent = Send(id);
        CDialog::s_modalHook = nullptr;
        return sent;
    }
    static void Tick(CMURMOView* view) { view->OnTimer(SPEECH_TIMER_ID); }
    // Ticks until the run is over.
    void SpeakToTheEnd(CMURMOView* view) {
        for (int i = 0; i < 50 && view->HasTimer(SPEECH_TIMER_ID); ++i) Tick(view);
    }
};

}  // namespace

TEST_F(ViewDialogs, SpeedAndRepeatTakeEffectAtTheNextSpeakCommand) {
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("あい"));
    ASSERT_EQ(FileSpeed(), 1000);  // the first view made the file with the current speed
    ASSERT_TRUE(Send(ID_SPEAK));
    EXPECT_EQ(view->TimerIntervalMs(SPEECH_TIMER_ID), 1000);

    ASSERT_TRUE(SendAnswering(ID_SPEECH_SETTING, [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_SPEED), "1000");
        EXPECT_TRUE(d.IsDlgButtonChecked(IDC_REPEAT_OFF));
        d.SetDlgItemText(IDC_SPEED, "120");
        d.PressButton(IDC_REPEAT_ON);
        d.PressButton(IDOK);
    }));
    EXPECT_EQ(Engine().Settings().speed, 120);
    EXPECT_EQ(Engine().Settings().repeat, REPEAT_ON);
    EXPECT_EQ(FileSpeed(), 120);
    EXPECT_TRUE(m_messages.shown.empty());
    // The running timer keeps its interval.
    EXPECT_EQ(view->TimerIntervalMs(SPEECH_TIMER_ID), 1000);
    ASSERT_TRUE(Send(ID_SPEAK_STOP));
    SpeakToTheEnd(view);
    ASSERT_TRUE(Send(ID_SPEAK));
    EXPECT_EQ(view->TimerIntervalMs(SPEECH_TIMER_ID), 120);
    // Repeat ON: the run starts over at the end of the text.
    for (int i = 0; i < 3; ++i) Tick(view);
    EXPECT_TRUE(view->HasTimer(SPEECH_TIMER_ID));
    Tick(view);
    EXPECT_EQ(m_audio.StartedNames().back(), "IDW_A");
}

TEST_F(ViewDialogs, SpeedDialogCancelChangesNothing) {
    ASSERT_NE(NewDocument(), nullptr);
    const std::vector<uint8_t> before = DictionaryBytes();
    ASSERT_TRUE(SendAnswering(ID_SPEECH_SETTING, [](CDialog& d) {
        d.SetDlgItemText(IDC_SPEED, "120");
        d.PressButton(IDC_REPEAT_ON);
        d.PressButton(IDCANCEL);
    }));
    EXPECT_EQ(Engine().Settings().speed, 1000);
    EXPECT_EQ(Engine().Settings().repeat, REPEAT_OFF);
    EXPECT_EQ(DictionaryBytes(), before);
}

TEST_F(ViewDialogs, SpeedStaysInEffectWhenTheFileCannotBeWritten) {
    ASSERT_NE(NewDocument(), nullptr);
    m_dictionary->path = FilePath("gone/MURM.DIC").toStdString();
    ASSERT_TRUE(SendAnswering(ID_SPEECH_SETTING, [](CDialog& d) {
        d.SetDlgItemText(IDC_SPEED, "300");
        d.PressButton(IDOK);
    }));
    EXPECT_EQ(Engine().Settings().speed, 300);
    ASSERT_EQ(m_messages.shown.size(), 2u);
    EXPECT_TRUE(m_messages.shown[0].text.starts_with(kDictionaryCannotOpen));
    EXPECT_TRUE(m_messages.shown[1].text.starts_with(kDictionaryCannotWrite));
    // Each names the file and says why.
    for (const auto& box : m_messages.shown)
        EXPECT_NE(box.text.find("gone/MURM.DIC\n("), std::string::npos) << box.text;
}

TEST_F(ViewDialogs, RegisteredWordIsSpokenAfterOkOnly) {
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("雪"));
    auto registerSnow = [](unsigned end) {
        return [end](CDialog& d) {
            d.SetDlgItemText(IDC_WORD_ROW_WORD[0], QString::fromUtf8("雪"));
            d.SetDlgItemText(IDC_WORD_ROW_READING[0], QString::fromUtf8("ﾕｷ"));
            d.PressButton(end);
        };
    };
    ASSERT_TRUE(SendAnswering(ID_WORD_REGISTER, registerSnow(IDCANCEL)));
    EXPECT_TRUE(Engine().Words().IsEmptySlot(BUILTIN_WORD_COUNT));
    ASSERT_TRUE(Send(ID_SPEAK));
    SpeakToTheEnd(view);
    EXPECT_EQ(m_audio.StartedNames(), Names{});  // a kanji without a reading is silent

    ASSERT_TRUE(SendAnswering(ID_WORD_REGISTER, registerSnow(IDOK)));
    EXPECT_TRUE(m_messages.shown.empty());
    ASSERT_TRUE(Send(ID_SPEAK));
    SpeakToTheEnd(view);
    EXPECT_EQ(m_audio.StartedNames(), (Names{"IDW_YU", "IDW_KI"}));
}

TEST_F(ViewDialogs, WordRegistrationReloadsAfterAFailedOpening) {
    ASSERT_NE(NewDocument(), nullptr);
    // The file is cut short behind the program's back: the dialog cannot read it and
    // ends with OK, and the reload says the same.
    {
        std::ofstream out(DictionaryPath(), std::ios::binary | std::ios::trunc);
        out << "short";
    }
    bool shown = false;
    ASSERT_TRUE(SendAnswering(ID_WORD_REGISTER, [&](CDialog& d) { shown = !d.IsEnded(); }));
    EXPECT_FALSE(shown);
    ASSERT_EQ(m_messages.shown.size(), 2u);
    EXPECT_TRUE(m_messages.shown[0].text.starts_with(kDictionaryCannotRead));
    EXPECT_TRUE(m_messages.shown[1].text.starts_with(kDictionaryCannotRead));
}

TEST_F(ViewDialogs, PageLayoutGoesIntoTheSettingsAndTheNextRun) {
    QTemporaryDir profileDir;
    Profile profile(profileDir.filePath("murmo.ini"));
    LoadViewSettings(Settings(), profile);  // the first run: no profile yet
    ASSERT_NE(NewDocument(), nullptr);
    auto shown = [](CDialog& d) {
        return std::vector<bool>{
            d.IsDlgButtonChecked(IDC_FILENAME_ON), d.IsDlgButtonChecked(IDC_FILENAME_OFF),
            d.IsDlgButtonChecked(IDC_DATE_ON),     d.IsDlgButtonChecked(IDC_DATE_OFF),
            d.IsDlgButtonChecked(IDC_PAGE_ON),     d.IsDlgButtonChecked(IDC_PAGE_OFF)};
    };
    ASSERT_TRUE(SendAnswering(ID_PAGE_LAYOUT, [&](CDialog& d) {
        EXPECT_EQ(shown(d), (std::vector<bool>{false, true, false, true, true, false}));
        d.PressButton(IDC_DATE_ON);
        d.PressButton(IDCANCEL);
    }));
    EXPECT_EQ(Settings().printDate, 0);

    ASSERT_TRUE(SendAnswering(ID_PAGE_LAYOUT, [&](CDialog& d) {
        d.PressButton(IDC_DATE_ON);
        d.PressButton(IDC_PAGE_OFF);
        d.PressButton(IDOK);
    }));
    EXPECT_EQ(Settings().printFileName, 0);
    EXPECT_EQ(Settings().printDate, 1);
    EXPECT_EQ(Settings().printPageNumber, 0);

    SaveViewSettings(Settings(), profile);  // exit
    Settings() = ViewSettings{};
    LoadViewSettings(Settings(), profile);  // the next run
    ASSERT_TRUE(SendAnswering(ID_PAGE_LAYOUT, [&](CDialog& d) {
        EXPECT_EQ(shown(d), (std::vector<bool>{false, true, true, false, false, true}));
        d.PressButton(IDCANCEL);
    }));
}
