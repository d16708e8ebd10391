#pragma once
// The application: start-up and exit of the editor. It owns the state of the process
// that every editor view shares: the sound output, the speech engine, the dictionary
// file and the view settings, handed to each view as the document template makes it.
#include <string>

#include "audio/DefaultAudioOutput.h"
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

private:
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
};

extern CMURMOApp theApp;
