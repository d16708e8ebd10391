#pragma once
// The main window of the editor with one untitled document, as the program makes it,
// speaking through the output given; its first window maximised when asked.
#include <QApplication>
#include <memory>

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "audio/AudioOutput.h"
#include "dictionary/DictionaryFile.h"
#include "editor/MURMODoc.h"
#include "editor/MURMOView.h"
#include "editor/ViewSettings.h"
#include "framework/DocTemplate.h"
#include "framework/WinApp.h"
#include "reading/MorphAnalyzer.h"
#include "resources/ResourceIds.h"
#include "speech/SpeechEngine.h"

class BenchEditor {
public:
    BenchEditor(AudioOutput& output, bool maximised)
        : m_engine(output), m_app(QStringLiteral("MURMO")) {
        m_app.AddDocTemplate(std::make_unique<CMultiDocTemplate>(
            IDR_MURMOTYPE, [] { return std::make_unique<CMURMODoc>(); },
            [] { return std::make_unique<CChildFrame>(); },
            [this] { return std::make_unique<CMURMOView>(m_context); }));
        auto main = std::make_unique<CMainFrame>();
        main->SetDocumentMenu(IDR_MURMOTYPE);
        main->LoadFrame(IDR_MAINFRAME);
        main->resize(1000, 750);
        m_app.SetMainWnd(std::move(main));
        m_app.GetMainWnd()->show();
        m_app.OpenDocumentFile(QString());
        if (CMDIChildWnd* child = m_app.GetMainWnd()->MDIGetActive(); child && maximised)
            child->showMaximized();
        QApplication::processEvents();
    }
    ~BenchEditor() {
        m_app.CloseAllDocuments(true);
        QApplication::processEvents();
    }
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    CMDIFrameWnd* Main() const { return m_app.GetMainWnd(); }
    CMURMOView* View() const { return dynamic_cast<CMURMOView*>(Main()->GetActiveView()); }
    SpeechEngine& Engine() { return m_engine; }

private:
    SpeechEngine m_engine;
    DictionaryStore m_dictionary;
    ViewSettings m_settings{};
    SharedMorphAnalyzer m_analyzer;
    EditorContext m_context{m_engine, m_dictionary, m_settings, m_analyzer};
    CWinApp m_app;
};
