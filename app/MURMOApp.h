#pragma once
// The application: start-up and exit of the editor. It owns the state of the process
// that every editor view shares: the sound output, the speech engine, the dictionary
// file and the view settings, handed to each view as the document template makes it.
#include <memory>
#include <string>

#include "app/TerminationSignals.h"
#include "audio/DefaultAudioOutput.h"
#include "core/RecoveryStore.h"
#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryLocation.h"
#include "editor/EditorContext.h"
#include "editor/ViewSettings.h"
#include "framework/WinApp.h"
#include "reading/LatinWords.h"
#include "reading/MorphAnalyzer.h"
#include "speech/SpeechEngine.h"

class CMURMOApp : public CWinApp {
public:
    CMURMOApp();
    ~CMURMOApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    void OnAppAbout();
    // Where the dictionary lives; set before Run.
    void SetDictionaryLocation(const DictionaryLocation& location) {
        m_dictionaryLocation = location;
    }
    // The MeCab dictionary folder named on the command line (empty: none); set before Run.
    void SetMecabDictionary(const std::string& folder) { m_mecabDictionary = folder; }
    // Where recovery files live (empty: RecoveryStore::DefaultFolder()); set before Run.
    void SetRecoveryFolder(const std::string& folder) { m_recoveryFolder = folder; }

    // Offers, one message box each, to recover the edits that copies of the program which
    // are gone left in recovery files: recovered (the document opened with the kept text,
    // modified), discarded, or kept for the next start. Returns how many were recovered.
    int OfferRecovery();
    // Writes every modified document's recovery file now and keeps them all past the
    // end of the process: it is ending on a signal.
    void KeepEditsForSignal();
    const std::shared_ptr<RecoveryStore>& Recovery() const { return m_recovery; }

private:
    CDocument* RecoverDocument(const RecoveryRecord& record);
    // Opens the documents open at the last exit, with their carets; how many opened.
    int ReopenDocuments();
    // Keeps the main window's place and the open documents for the next start.
    void RememberWindows();

    DefaultAudioOutput m_audio;
    SpeechEngine m_engine{m_audio};
    DictionaryStore m_dictionary;
    DictionaryLocation m_dictionaryLocation = LocateDictionary(std::string());
    std::string m_mecabDictionary;
    ViewSettings m_viewSettings{};
    SharedMorphAnalyzer m_analyzer;
    SharedLatinWords m_latin;  // reads its dictionaries at the first Latin word
    bool m_noSoundTold = false;
    EditorContext m_context{m_engine,   m_dictionary, m_viewSettings,
                            m_analyzer, &m_latin,     &m_noSoundTold};
    std::string m_recoveryFolder;
    std::shared_ptr<RecoveryStore> m_recovery;  // documents share it: it goes with the last
    std::unique_ptr<TerminationSignals> m_signals;
};

extern CMURMOApp theApp;
