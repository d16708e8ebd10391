#include "dictionary_dialogs/DictionaryMessages.h"

#include "core/MessageBox.h"

void TellDictionaryFailures(const DictionaryFailures& failures) {
    for (const DictionaryFailure& failure : failures)
        AfxMessageBox(DescribeDictionaryFailure(failure), DictionaryFaultBoxType(failure.fault));
}
