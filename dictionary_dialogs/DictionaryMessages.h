#pragma once
// Tells the user what went wrong with the dictionary file: one message box for each
// failure, in order, with its fixed text, the file's path and the cause. Asks what to do
// with records another copy changed too.
#include <string>
#include <vector>

#include "dictionary/DictionaryFile.h"
#include "dictionary/DictionaryRecords.h"

// The first line of the question asked before a save writes records that another copy
// changed since the dialog read them.
constexpr char kDictionaryChangedElsewhere[] =
    "辞書ファイルのうち、ここで変えた次の行が、開いた後にほかで書き換えられています。";

void TellDictionaryFailures(const DictionaryFailures& failures);

// The question about conflicts: each record with what the file holds there now and what
// the dialog has, then whether to overwrite. はい overwrites (the file's words named are
// lost), いいえ (the default, Enter) keeps the file's and writes the other changes,
// キャンセル writes nothing.
std::string DescribeConflicts(const std::vector<RecordConflict>& conflicts);
ConflictAnswer AskAboutConflicts(const std::vector<RecordConflict>& conflicts);
