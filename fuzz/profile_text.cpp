// The profile text: reading it back gives the same bytes; setting a value changes or adds
// only its own lines and keeps every other line byte for byte; a value set under a plain
// name reads back.
//
// Input: "SECTION\tKEY\tVALUE\n" followed by the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "framework/ProfileText.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

struct Line {
    QByteArray bytes;
    QByteArray end;
    bool operator==(const Line&) const = default;
};

QList<Line> Lines(const QByteArray& data) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype newline = data.indexOf('\n', start);
        if (newline < 0) {
            lines.append({data.mid(start), {}});
            break;
        }
        qsizetype end = newline > start && data[newline - 1] == '\r' ? newline - 1 : newline;
        lines.append({data.mid(start, end - start), data.mid(end, newline + 1 - end)});
        start = newline + 1;
    }
    return lines;
}

// A name the file format can hold: one line, no brackets or equals sign, no comment mark,
// nothing to trim, and not starting with U+FEFF (read as a byte order mark at a line's
// start).
bool Plain(const QString& name) {
    return !name.isEmpty() && name == name.trimmed() && !name.startsWith(u';') &&
           !name.startsWith(QChar(0xFEFF)) && !name.contains(u'[') && !name.contains(u']') &&
           !name.contains(u'=') && !name.contains(u'\n') && !name.contains(u'\r') &&
           !name.contains(QChar(0)) && !name.contains(QChar::ReplacementCharacter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype headerEnd = input.indexOf('\n');
    if (headerEnd < 0) return 0;
    QList<QByteArray> fields = input.left(headerEnd).split('\t');
    while (fields.size() < 3) fields.append(QByteArray());
    QString section = QString::fromUtf8(fields[0]);
    QString key = QString::fromUtf8(fields[1]);
    QString value = QString::fromUtf8(fields[2]);
    QByteArray before = input.mid(headerEnd + 1);

    ProfileText text(before);
    Check(text.Bytes() == before);
    if (std::optional<QString> old = text.Value(section, key))
        (void)ProfileText::LeadingInteger(*old);

    text.SetValue(section, key, value);
    QByteArray after = text.Bytes();

    // Lines kept from the start and from the end; between them at most one old line, and
    // that one either replaced or only given the line end it lacked.
    QList<Line> old = Lines(before);
    QList<Line> now = Lines(after);
    qsizetype head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head]) ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    qsizetype oldMiddle = old.size() - head - tail;
    qsizetype newMiddle = now.size() - head - tail;
    Check(oldMiddle <= 1);
    Check(newMiddle <= 4);  // 0 when the value was there already
    if (oldMiddle == 1 && now[head].bytes == old[head].bytes) Check(old[head].end.isEmpty());

    if (Plain(section) && Plain(key) && !value.contains(QChar::ReplacementCharacter) &&
        !value.contains(QChar(0))) {
        QString expected = QString(value).replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
        if (expected.size() >= 2 && expected.startsWith(u'"') && expected.endsWith(u'"'))
            expected = expected.mid(1, expected.size() - 2);
        ProfileText reread(after);
        Check(reread.Value(section, key) == expected);
        reread.SetValue(section, key, value);
        Check(reread.Bytes() == after);
    }
    return 0;
}
