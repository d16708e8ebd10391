#pragma once
// Tells the user what went wrong with the dictionary file: one message box for each
// failure, in order, with its fixed text, the file's path and the cause.
#include "dictionary/DictionaryFile.h"

// Asked before a save writes records that another copy changed since the dialog read
// them.
constexpr char kDictionaryChangedElsewhere[] =
    "辞書ファイルのうち、ここで変えた行が、開いた後にほかで書き換えられています。上書きしますか？";

void TellDictionaryFailures(const DictionaryFailures& failures);
