#pragma once
// murmo --export OUT.ext [--chapters] [--subtitles srt|lrc|vtt] FILE...: the whole of each
// file as a sound file in the format of OUT's extension. One file without --chapters is
// written to OUT; with --chapters or several files, OUT without its extension is the
// folder of the files (made when missing): one per input (its name, the extension of OUT),
// or, with --chapters, a folder per input when there are several.
#include <string>

#include "dictionary/DictionaryLocation.h"
#include "reading/AutoKanji.h"

class SpeechEngine;
class SharedMorphAnalyzer;
class SharedLatinWords;

// args: what follows --export. Returns the exit status: 0, 1 on a failure (told with the
// path and its cause on standard error), 2 on a wrong call.
int RunExport(int argc, char** args, SpeechEngine& engine, SharedMorphAnalyzer& analyzer,
              SharedLatinWords& latin, ReadingChoices choices,
              const DictionaryLocation& dictionary);
