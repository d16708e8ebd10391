#include "EditorFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "core/Cp932.h"
#include "editor/HelpWindow.h"
#include "editor/MURMODoc.h"
#include "editor/ViewSettings.h"
#include "framework/DocTemplate.h"
#include "framework/Font.h"
#include "framework/Frame.h"
#include "framework/WinApp.h"
#include "resources/ResourceIds.h"

namespace {

// The first view of the run creates the dictionary file "MURM.DIC" in the current
// directory: the tests run in a directory of their own.
class WorkingDirectory : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

[[maybe_unused]] testing::Environment* const g_workingDirectory =
    testing::AddGlobalTestEnvironment(new WorkingDirectory);

}  // namespace

void EditorFixture::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    m_engine = std::make_unique<SpeechEngine>(Output());
    m_dictionary = std::make_unique<DictionaryStore>();
    // Slow enough that the real timer never ticks while a test steps by hand.
    m_engine->SetSpeed(1000);
    CFontDialog::s_hook = nullptr;
    SetHelpFilePath(QString());
    m_messages.answer = IDNO;  // every box, unless a test says otherwise
    m_messages.isMainWindowVisible = [] {
        CMDIFrameWnd* main = AfxGetMainWnd();
        return main != nullptr && main->isVisible();
    };

    m_app = std::make_unique<CWinApp>(QStringLiteral("MURMO"));
    m_app->AddDocTemplate(std::make_unique<CMultiDocTemplate>(
        IDR_MURMOTYPE, [] { return std::make_unique<CMURMODoc>(); },
        [] { return std::make_unique<CChildFrame>(); },
        [this] {
            return std::make_unique<CMURMOView>(EditorContext{*m_engine, *m_dictionary,
                                                              m_viewSettings, m_analyzer,
                                                              m_latin.get(), &m_noSoundTold});
        }));
    auto main = std::make_unique<CMainFrame>();
    main->SetDocumentMenu(IDR_MURMOTYPE);
    ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
    main->resize(900, 700);
    m_app->SetMainWnd(std::move(main));
    m_app->GetMainWnd()->show();
    QApplication::processEvents();
}

void EditorFixture::TearDown() {
    if (m_app) {
        m_app->CloseAllDocuments(true);
        QApplication::processEvents();
        m_app.reset();
    }
    QApplication::processEvents();
    CFontDialog::s_hook = nullptr;
    SetHelpFilePath(QString());
}

CMDIFrameWnd* EditorFixture::Main() const {
    return m_app->GetMainWnd();
}

CMURMOView* EditorFixture::ActiveView() const {
    return dynamic_cast<CMURMOView*>(Main()->GetActiveView());
}

CMURMOView* EditorFixture::NewDocument() {
    if (!m_app->OpenDocumentFile(QString())) return nullptr;
    return ActiveView();
}

CMURMOView* EditorFixture::Open(const QString& path) {
    if (!m_app->OpenDocumentFile(path)) return nullptr;
    return ActiveView();
}

CMURMOView* EditorFixture::NewWindow() {
    CMURMOView* before = ActiveView();
    if (!Send(ID_WINDOW_NEW)) return nullptr;
    CMURMOView* after = ActiveView();
    return after != before ? after : nullptr;
}

void EditorFixture::Activate(CMURMOView* view) {
    Main()->ActivateChild(view->GetParentFrame());
}

void EditorFixture::CloseWindow(CMURMOView* view) {
    view->GetParentFrame()->OnClose();
    QApplication::processEvents();
}

bool EditorFixture::Enabled(CMURMOView* view, unsigned id) {
    CCmdUI ui(id);
    return view->OnCmdMsg(id, &ui) && ui.m_enabled;
}

std::string EditorFixture::Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

std::vector<std::string> EditorFixture::SpeakThrough(CMURMOView* view) {
    m_audio.Clear();
    EXPECT_TRUE(Send(ID_SPEAK));
    for (int i = 0; i < 50 && view->HasTimer(SPEECH_TIMER_ID); ++i) view->OnTimer(SPEECH_TIMER_ID);
    return m_audio.StartedNames();
}

bool EditorFixture::Send(unsigned id) {
    return Main()->SendCommand(id);
}

QString EditorFixture::FilePath(const QString& name) const {
    return m_dir.filePath(name);
}

QString EditorFixture::WriteFile(const QString& name, const QByteArray& bytes) const {
    const QString path = FilePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QByteArray EditorFixture::ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return file.readAll();
}

QByteArray EditorFixture::Sjis(const char* utf8) {
    const std::string bytes = cp932::FromUtf8ToCp932(utf8);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
