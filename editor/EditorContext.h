#pragma once
// What every editor view of the process shares: the speech engine, the dictionary file,
// the settings kept from one run to the next and the analyser that suggests readings. The
// application owns them and hands this to each view as the document template makes it; tests make
// their own.
class SpeechEngine;
struct DictionaryStore;
struct ViewSettings;
class SharedMorphAnalyzer;

struct EditorContext {
    SpeechEngine& engine;
    DictionaryStore& dictionary;
    ViewSettings& settings;
    SharedMorphAnalyzer& analyzer;
};
