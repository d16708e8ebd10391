/*
 * Holds an INI text as lines that keep their original bytes and line ending beside the parsed name
 * and value. Parsed builds each line, both from the file and for new settings; Find serves reading
 * and writing alike; Bytes joins the lines again. What SetValue does not touch, comments and
 * unparsed lines included, thus comes back byte for byte.
 */
#include "framework/ProfileText.h"

#include <climits>

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

ProfileText::Line ProfileText::Parsed(QByteArray bytes, QByteArray end) {
    Line line;
    line.bytes = std::move(bytes);
    line.end = std::move(end);
    // A NUL byte ends what can be read of a line.
    QByteArray content = line.bytes;
    qsizetype nul = content.indexOf('\0');
    if (nul >= 0) content.truncate(nul);
    QString text = QString::fromUtf8(content).trimmed();
    if (text.startsWith(u'[')) {
        qsizetype close = text.indexOf(u']');
        line.kind = Kind::Section;
        // "[ Main ] x" gives "Main". Without a closing bracket the rest of the line is the name,
        // as a length of -1 means up to the end.
        line.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
    } else if (!text.startsWith(u';')) {
        qsizetype equals = text.indexOf(u'=');
        // An '=' in first place leaves no key name. The first one splits the line, so "a=b=c" is
        // key a with value "b=c".
        if (equals > 0) {
            line.kind = Kind::Key;
            line.name = text.left(equals).trimmed();
            line.value = text.mid(equals + 1).trimmed();
            // One pair of quotes is removed after trimming, so blanks inside them survive; the
            // size test keeps a lone quote mark from counting as a pair.
            if (line.value.size() >= 2 && line.value.startsWith(u'"') && line.value.endsWith(u'"'))
                line.value = line.value.mid(1, line.value.size() - 2);
        }
    }
    return line;
}

ProfileText::ProfileText(const QByteArray& data) {
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype newline = data.indexOf('\n', start);
        if (newline < 0) {
            m_lines.append(Parsed(data.mid(start), {}));
            break;
        }
        qsizetype contentEnd = newline;
        if (contentEnd > start && data[contentEnd - 1] == '\r') --contentEnd;
        m_lines.append(Parsed(data.mid(start, contentEnd - start),
                              data.mid(contentEnd, newline + 1 - contentEnd)));
        start = newline + 1;
    }
    if (!m_lines.isEmpty() && m_lines.first().bytes.startsWith("\xEF\xBB\xBF")) {
        // A byte order mark is no part of the first line's content; keep it on disk.
        QByteArray first = m_lines.first().bytes.mid(3);
        m_lines.first() = Parsed(first, m_lines.first().end);
        m_lines.prepend(Parsed("\xEF\xBB\xBF", {}));
    }
}

// The first section of that name and its first matching key count; later duplicates are not looked
// at. Without a match for the key, lastContent ends on the section's last non-blank line, so that
// a new key goes before the blank lines that separate the next section.
ProfileText::Location ProfileText::Find(const QString& section, const QString& key) const {
    Location where;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (where.section < 0) {
            if (line.kind == Kind::Section && SameName(line.name, section)) {
                where.section = i;
                where.lastContent = i;
            }
            continue;
        }
        if (line.kind == Kind::Section) break;
        if (!line.bytes.trimmed().isEmpty()) where.lastContent = i;
        if (line.kind == Kind::Key && SameName(line.name, key)) {
            where.key = i;
            break;
        }
    }
    return where;
}

std::optional<QString> ProfileText::Value(const QString& section, const QString& key) const {
    Location where = Find(section, key);
    if (where.key < 0) return std::nullopt;
    return m_lines[where.key].value;
}

void ProfileText::SetValue(const QString& section, const QString& key, const QString& value) {
    // New lines take the ending of the first line that has one, so additions to a CRLF file are
    // CRLF too.
    QByteArray end = "\n";
    for (const Line& line : m_lines) {
        if (!line.end.isEmpty()) {
            end = line.end;
            break;
        }
    }
    QString oneLine = value;
    // A line break in the value would start a new line in the file, so "a\nb" is stored as "a b".
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    QByteArray keyBytes = (key + u'=' + oneLine).toUtf8();

    Location where = Find(section, key);
    if (where.key >= 0) {
        m_lines[where.key] = Parsed(keyBytes, m_lines[where.key].end);
    } else if (where.section >= 0) {
        // A last line without an ending needs one first, or "x=1" and a new "y=2" would run
        // together.
        if (m_lines[where.lastContent].end.isEmpty()) m_lines[where.lastContent].end = end;
        m_lines.insert(where.lastContent + 1, Parsed(keyBytes, end));
    } else {
        if (!m_lines.isEmpty() && m_lines.last().end.isEmpty() && !m_lines.last().bytes.isEmpty())
            m_lines.last().end = end;
        if (!m_lines.isEmpty() && !m_lines.last().bytes.trimmed().isEmpty())
            m_lines.append(Parsed({}, end));
        m_lines.append(Parsed((u'[' + section + u']').toUtf8(), end));
        m_lines.append(Parsed(keyBytes, end));
    }
}

QByteArray ProfileText::Bytes() const {
    qsizetype size = 0;
    for (const Line& line : m_lines) size += line.bytes.size() + line.end.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const Line& line : m_lines) bytes.append(line.bytes).append(line.end);
    return bytes;
}

int ProfileText::LeadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Held at 2147483648, one past INT_MAX: further digits cannot overflow, and "-2147483648"
        // still comes out exact. Without a minus sign the check after the loop lowers it to
        // 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}
