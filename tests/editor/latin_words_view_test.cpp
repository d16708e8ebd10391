// The view with 「発音どおりに読む」 reads Latin words as words through the application's
// reader, and where the dictionaries are missing the status bar says once which packages
// would read them.
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "framework/ControlBars.h"
#include "framework/Frame.h"
#include "resources/ResourceIds.h"
#include "speech/SpeechSequencer.h"

namespace {

const std::string kData = std::string(MURMO_SOURCE_DIR) + "/tests/reading/data/latin";

class LatinWordsViewTest : public EditorFixture {
protected:
    QString Message() const { return Main()->GetStatusBar()->MessageText(); }
};

using Names = std::vector<std::string>;

TEST_F(LatinWordsViewTest, LatinWordsAreReadAsWords) {
    m_latin = std::make_unique<SharedLatinWords>(LatinWords::Paths{
        kData + "/SKK-JISYO.L", kData + "/cmu/cmudict-0.4.out", kData + "/cmu/cmu_lts_rules.scm"});
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    view->SetWindowText(Sjis("file"));
    ASSERT_TRUE(Send(ID_PRONOUNCE));
    EXPECT_EQ(SpeakThrough(view), (Names{"IDW_FA", "IDW_I", "IDW_RU"}));
}

TEST_F(LatinWordsViewTest, MissingDictionariesAreToldOnceInTheStatusBar) {
    m_latin = std::make_unique<SharedLatinWords>(
        LatinWords::Paths{kData + "/none", kData + "/none", kData + "/none"});
    CMURMOView* view = NewDocument();
    ASSERT_NE(view, nullptr);
    const QString idle = Message();
    view->SetWindowText(Sjis("あ"));
    ASSERT_TRUE(Send(ID_PRONOUNCE));
    SpeakThrough(view);
    EXPECT_EQ(Message(), idle);  // no Latin word: nothing read, nothing to tell
    view->SetWindowText(Sjis("ok"));
    EXPECT_EQ(SpeakThrough(view), (Names{"IDW_O", "IDW_O", "IDW_KE", "IDW_I"}));  // spelt
    EXPECT_TRUE(Message().contains(QStringLiteral("skkdic"))) << Message().toStdString();
    EXPECT_TRUE(Message().contains(QStringLiteral("festlex-cmu")));
    Main()->SetMessageText(QString());
    SpeakThrough(view);
    EXPECT_FALSE(Message().contains(QStringLiteral("skkdic")));  // once
}

}  // namespace
