#pragma once
// What every editor view of the process shares: the speech engine, the dictionary file
// and the settings kept from one run to the next. The application owns them and hands
// this to each view as the document template makes it; tests make their own.
class SpeechEngine;
struct DictionaryStore;
struct ViewSettings;

struct EditorContext {
    SpeechEngine& engine;
    DictionaryStore& dictionary;
    ViewSettings& settings;
};
