#include "dictionary_dialogs/DictionaryMessages.h"

#include "core/Cp932.h"
#include "core/MessageBox.h"

namespace {

// Records named one by one in the question; the rest are counted.
constexpr size_t kNamedConflicts = 10;

// An entry as the question names it: 「word」(reading), or 削除 for none.
std::string NameEntry(const uint8_t* fields) {
    if (IsFreeRecord(fields)) return "削除";
    const std::string word = cp932::FromCp932ToUtf8(
        DictionaryFieldText(fields + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE));
    const std::string reading = cp932::FromCp932ToUtf8(
        DictionaryFieldText(fields + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE));
    return "「" + word + "」(" + (reading.empty() ? std::string("読みなし") : reading) + ")";
}

}  // namespace

void TellDictionaryFailures(const DictionaryFailures& failures) {
    for (const DictionaryFailure& failure : failures)
        AfxMessageBox(DescribeDictionaryFailure(failure), DictionaryFaultBoxType(failure.fault));
}

std::string DescribeConflicts(const std::vector<RecordConflict>& conflicts) {
    std::string text = std::string(kDictionaryChangedElsewhere) + "\n";
    for (size_t i = 0; i < conflicts.size() && i < kNamedConflicts; ++i) {
        const RecordConflict& c = conflicts[i];
        text += std::to_string(c.record + 1) + " 行目: ほかで " + NameEntry(c.theirs) +
                "、ここでは " + NameEntry(c.mine) + "\n";
    }
    if (conflicts.size() > kNamedConflicts)
        text += "ほか " + std::to_string(conflicts.size() - kNamedConflicts) + " 行\n";
    text +=
        "上書きしますか？\n"
        "はい: ここでの変更で上書きします。ほかで書かれた上の語は失われます。\n"
        "いいえ: ほかで書かれた語を残し、ここでのほかの変更を書き込みます。\n"
        "キャンセル: 何も書き込みません。";
    return text;
}

ConflictAnswer AskAboutConflicts(const std::vector<RecordConflict>& conflicts) {
    // いいえ is the default: Enter never destroys what another copy wrote.
    switch (AfxMessageBox(DescribeConflicts(conflicts),
                          MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2)) {
        case IDYES:
            return ConflictAnswer::kOverwrite;
        case IDNO:
            return ConflictAnswer::kKeepTheirs;
        default:
            return ConflictAnswer::kCancel;
    }
}
