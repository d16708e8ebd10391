#pragma once
// A main window with the document template of the editor, for tests of the view and the
// document: message boxes go to a recorder, samples to a recording audio output.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "core/MessageBox.h"
#include "dictionary/DictionaryFile.h"
#include "editor/MURMOView.h"
#include "editor/ViewSettings.h"
#include "framework/WinApp.h"
#include "reading/LatinWords.h"
#include "reading/MorphAnalyzer.h"
#include "support/MessageRecorder.h"
#include "support/RecordingAudioOutput.h"

class CMDIFrameWnd;
class CMDIChildWnd;

class EditorFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CMDIFrameWnd* Main() const;
    CMURMOView* NewDocument();
    CMURMOView* Open(const QString& path);  // nullptr when the open failed
    CMURMOView* NewWindow();                // another window on the active document
    CMURMOView* ActiveView() const;
    void Activate(CMURMOView* view);
    void CloseWindow(CMURMOView* view);
    // Sends a command along the route as a menu item would: false when it is disabled.
    bool Send(unsigned id);
    // Whether view's command id is enabled, as its menu item would show it.
    static bool Enabled(CMURMOView* view, unsigned id);
    // s, times over.
    static std::string Repeat(const std::string& s, int times);
    // The samples one speak command in view starts, ticked through to its end (at most 50
    // steps).
    std::vector<std::string> SpeakThrough(CMURMOView* view);

    QString FilePath(const QString& name) const;
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    static QByteArray ReadFile(const QString& path);

    // The bytes of text (UTF-8 in the source) in code page 932.
    static QByteArray Sjis(const char* utf8);

    // Where the views' samples sound: m_audio unless a fixture says otherwise.
    virtual AudioOutput& Output() { return m_audio; }
    SpeechEngine& Engine() { return *m_engine; }
    ViewSettings& Settings() { return m_viewSettings; }

    MessageRecorder m_messages;
    RecordingAudioOutput m_audio;
    // What the application owns, here the fixture's: the views of m_app speak on m_audio.
    std::unique_ptr<SpeechEngine> m_engine;
    std::unique_ptr<DictionaryStore> m_dictionary;
    ViewSettings m_viewSettings{};
    SharedMorphAnalyzer m_analyzer;
    // The views' reader of Latin words, none unless a test sets one before making views.
    std::unique_ptr<SharedLatinWords> m_latin;
    bool m_noSoundTold = false;  // shared by the views, as the application's
    std::unique_ptr<CWinApp> m_app;
    QTemporaryDir m_dir;
};
