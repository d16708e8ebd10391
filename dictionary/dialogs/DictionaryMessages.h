#pragma once
// Tells the user what went wrong with the dictionary file: one message box for each
// failure, in order, with its fixed text, the file's path and the cause.
#include "dictionary/DictionaryFile.h"

void TellDictionaryFailures(const DictionaryFailures& failures);
