#pragma once
// The dictionary file "MURM.DIC": exactly 32768 bytes, 1024 records of 32 bytes, no
// header. Record layout: word (9 bytes, 1 to 8 bytes of code page 932 text and zeros),
// reading (21 bytes, 1 to 20 bytes of half-width katakana and zeros), and in record 0
// only the speed as a signed 16-bit little-endian integer at offset 30.
//
// The file is always moved whole, as one record of 32768 bytes at index 0, so several
// running copies can share it: the last writer wins.
#include <cstdint>
#include <string>

#include "dictionary/RetryFile.h"
#include "dictionary/SpeechSettings.h"
#include "dictionary/WordTable.h"

constexpr int DICTIONARY_FILE_SIZE = 32768;
constexpr int DICTIONARY_RECORD_COUNT = 1024;
constexpr int DICTIONARY_RECORD_SIZE = 32;
constexpr int DICTIONARY_WORD_OFFSET = 0;
constexpr int DICTIONARY_WORD_SIZE = 9;
constexpr int DICTIONARY_READING_OFFSET = 9;
constexpr int DICTIONARY_READING_SIZE = 21;
constexpr int DICTIONARY_SPEED_OFFSET = 30;

constexpr char kDictionaryFileName[] = "MURM.DIC";

// What the user is told when the file fails.
constexpr char kDictionaryCannotOpen[] = "辞書ファイルをオープンできません。";
constexpr char kDictionaryCannotWrite[] = "辞書ファイルへ書き込みができません。";
constexpr char kDictionaryCannotRead[] = "辞書ファイルを読み込めません。";

// The whole file, byte for byte.
struct DictionaryImage {
    uint8_t bytes[DICTIONARY_FILE_SIZE];

    uint8_t* Record(int r) { return bytes + DICTIONARY_RECORD_SIZE * r; }
    const uint8_t* Record(int r) const { return bytes + DICTIONARY_RECORD_SIZE * r; }
    int16_t Speed() const;
    void SetSpeed(int32_t speed);  // its low 16 bits
};

// Lengths of a record's fields: the bytes before the field's first zero byte. A word
// field with no zero byte gives DICTIONARY_WORD_SIZE (not an entry).
int RecordWordLength(const uint8_t* record);
int RecordReadingLength(const uint8_t* record);

// Rebuilds slots BUILTIN_WORD_COUNT onward of table from image: longest words first,
// within one length in record order; records with an empty word or reading, or a word
// longer than MAX_WORD_BYTES, are skipped.
void RebuildWordTable(const DictionaryImage& image, WordTable& table);

// The file side of the dictionary: the file object of the editor's loading and saving,
// the image of the last load and the path. It fills the user slots of a word table and
// the speed of the settings it was made with (the speech engine's). The application
// owns one; tests make their own, with a file object of their choice.
struct DictionaryStore {
    DictionaryStore(WordTable& words, SpeechSettings& speech)
        : table(words), settings(speech), file(ownFile) {}
    DictionaryStore(WordTable& words, SpeechSettings& speech, CRetryFile& retryFile)
        : table(words), settings(speech), file(retryFile) {}
    DictionaryStore(const DictionaryStore&) = delete;
    DictionaryStore& operator=(const DictionaryStore&) = delete;

    CRetryFile ownFile;
    WordTable& table;
    SpeechSettings& settings;
    CRetryFile& file;
    DictionaryImage image{};
    // Relative at start-up; the full path of the file once it has been opened.
    std::string path = kDictionaryFileName;
    bool pathIsFull = false;
    // True once the image holds a complete read of the file (or the content of a file
    // this store created), so that writing it back loses nothing of the file.
    bool imageComplete = false;
    // True once LoadDictionary has run: the first editor view of the run loads it.
    bool loaded = false;
};

// Opens or creates the file, rebuilds the user part of the word table and takes the
// speed. Tells the user about failures by message boxes. Leaves the file closed.
void LoadDictionary(DictionaryStore& store);

// Stores speed and repeat and writes the speed into the file with the image of the last
// load. Tells the user about failures by message boxes. Leaves the file closed.
void SaveSpeechSettings(DictionaryStore& store, int32_t speed, int32_t repeat);
