// The dictionary editor's records as a model, without a view: what an edit stores, what it
// announces, and the steps it leaves on the undo stack.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoStack>
#include <cstring>
#include <memory>
#include <string>

#include "core/Cp932.h"
#include "dictionary/DictionaryRecords.h"
#include "dictionary_dialogs/DictionaryTableModel.h"

namespace {

class DictionaryTableModelTest : public testing::Test {
protected:
    void SetUp() override {
        auto records = std::make_unique<DictionaryImage>();
        std::memset(records.get(), 0, sizeof *records);
        Put(*records, 0, "猫", "ﾈｺ");
        Put(*records, 1, "犬", "");
        records->SetSpeed(345);
        m_model.SetRecords(*records);
    }
    static void Put(DictionaryImage& image, int r, const char* word, const char* reading) {
        StoreDictionaryField(image.Record(r) + DICTIONARY_WORD_OFFSET, DICTIONARY_WORD_SIZE,
                             cp932::FromUtf8ToCp932(word), MAX_WORD_BYTES);
        StoreDictionaryField(image.Record(r) + DICTIONARY_READING_OFFSET, DICTIONARY_READING_SIZE,
                             cp932::FromUtf8ToCp932(reading), MAX_READING_BYTES);
    }
    bool Type(int record, int column, const char* utf8) {
        return m_model.setData(m_model.index(record, column), QString::fromUtf8(utf8));
    }
    QString Text(int record, int column) const {
        return m_model.index(record, column).data().toString();
    }
    QUndoStack m_undo;
    DictionaryTableModel m_model{&m_undo};
};

}  // namespace

// An edit of record 0 changes its word or reading and never the speed stored behind them,
// and its undo gives the record back as it was.
TEST_F(DictionaryTableModelTest, EditsAndTheirUndoKeepTheSpeed) {
    const DictionaryImage before = m_model.Records();
    ASSERT_TRUE(Type(0, DictionaryTableModel::kReadingColumn, "みけねこです"));
    EXPECT_EQ(Text(0, DictionaryTableModel::kReadingColumn), QString::fromUtf8("ﾐｹﾈｺﾃﾞｽ"));
    EXPECT_EQ(m_model.Records().Speed(), 345);
    ASSERT_TRUE(Type(0, DictionaryTableModel::kWordColumn, ""));
    EXPECT_EQ(Text(0, DictionaryTableModel::kStateColumn), QString::fromUtf8("読まない: 語がない"));
    EXPECT_EQ(m_undo.count(), 2);
    m_undo.undo();
    m_undo.undo();
    EXPECT_EQ(std::memcmp(m_model.Records().bytes, before.bytes, sizeof before.bytes), 0);
    // Neither the record number nor the state is typed into.
    EXPECT_FALSE(Type(1, DictionaryTableModel::kStateColumn, "読む"));
    EXPECT_FALSE(Type(1, DictionaryTableModel::kRecordColumn, "9"));
    EXPECT_EQ(m_undo.count(), 2);
}

// Each commit is announced with what the cleaning dropped; only a change of the records is
// a step to undo, and a commit of the text the cell shows is neither.
TEST_F(DictionaryTableModelTest, CommitsAreAnnouncedAndOnlyChangesAreSteps) {
    QSignalSpy committed(&m_model, &DictionaryTableModel::cellCommitted);
    QSignalSpy changed(&m_model, &DictionaryTableModel::dataChanged);
    struct Case {
        const char* typed;
        const char* dropped;
        int steps;  // on the undo stack afterwards
    };
    const Case cases[] = {
        {"ﾈｺ", nullptr, 0},     // the text shown: nothing
        {"ﾈ ｺ", "空白", 0},     // cleaned back into the same record: said, no step
        {"ねこ1", "「1」", 0},  // the same again, from hiragana
        {"ﾈｺﾁｬﾝ", "", 1},       // a change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        committed.clear();
        ASSERT_TRUE(Type(0, DictionaryTableModel::kReadingColumn, c.typed));
        if (c.dropped == nullptr) {
            EXPECT_EQ(committed.count(), 0);
        } else {
            ASSERT_EQ(committed.count(), 1);
            EXPECT_EQ(committed[0][0].toInt(), 0);
            EXPECT_EQ(committed[0][2].toString(), QString::fromUtf8(c.typed));
            EXPECT_EQ(committed[0][3].toString(), QString::fromUtf8(c.dropped));
        }
        EXPECT_EQ(m_undo.count(), c.steps);
    }
    EXPECT_EQ(changed.count(), 1);
}

// A change of many records (an import, a delete of many rows) is one step and one signal
// for the span, so that a sorted view re-sorts once.
TEST_F(DictionaryTableModelTest, AChangeOfManyRecordsIsOneStepAndOneSignal) {
    auto target = std::make_unique<DictionaryImage>(m_model.Records());
    for (int r = 0; r < DICTIONARY_RECORD_COUNT; r += 100) Put(*target, r, "雪", "ﾕｷ");
    QSignalSpy changed(&m_model, &DictionaryTableModel::dataChanged);
    m_model.ChangeTo(*target, QStringLiteral("import"));
    EXPECT_EQ(m_undo.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1000);
    EXPECT_EQ(Text(1000, DictionaryTableModel::kWordColumn), QString::fromUtf8("雪"));
    m_model.ChangeTo(*target, QStringLiteral("again"));  // nothing differs
    EXPECT_EQ(m_undo.count(), 1);
    m_undo.undo();
    EXPECT_EQ(Text(1000, DictionaryTableModel::kWordColumn), QString());
    EXPECT_EQ(Text(0, DictionaryTableModel::kWordColumn), QString::fromUtf8("猫"));
}
