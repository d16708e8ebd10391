#pragma once
// What every editor view of the process shares: the speech engine, the dictionary file,
// the settings kept from one run to the next, the analyser that suggests readings and the
// reader of Latin words. The application owns them and hands this to each view as the
// document template makes it; tests make their own.
class SpeechEngine;
struct DictionaryStore;
struct ViewSettings;
class SharedMorphAnalyzer;
class SharedLatinWords;

struct EditorContext {
    SpeechEngine& engine;
    DictionaryStore& dictionary;
    ViewSettings& settings;
    SharedMorphAnalyzer& analyzer;
    SharedLatinWords* latin = nullptr;  // null: Latin words only as the analyser reads them
    // Whether the box saying that nothing sounds has been shown (once for all views);
    // null: at every run that does not sound.
    bool* noSoundTold = nullptr;
};
