#include "framework/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>
#include <climits>

namespace {

// One line of the file as it is on disk: its bytes and its line end ("\r\n", "\n", or
// nothing for a last line without one). Lines the profile does not change are written
// back byte for byte, whatever their encoding.
struct Line {
    QByteArray bytes;
    QByteArray end;
};

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;   // section or key name
    QString value;  // key value
};

QList<Line> SplitLines(const QByteArray& data) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype newline = data.indexOf('\n', start);
        if (newline < 0) {
            lines.append({data.mid(start), {}});
            break;
        }
        qsizetype contentEnd = newline;
        if (contentEnd > start && data[contentEnd - 1] == '\r') --contentEnd;
        lines.append(
            {data.mid(start, contentEnd - start), data.mid(contentEnd, newline + 1 - contentEnd)});
        start = newline + 1;
    }
    if (!lines.isEmpty() && lines.first().bytes.startsWith("\xEF\xBB\xBF")) {
        // A byte order mark is no part of the first line's content; keep it on disk.
        lines.first().bytes.remove(0, 3);
        lines.prepend({"\xEF\xBB\xBF", {}});
    }
    return lines;
}

Parsed Parse(const Line& line) {
    // A NUL byte ends what can be read of a line.
    QByteArray content = line.bytes;
    qsizetype nul = content.indexOf('\0');
    if (nul >= 0) content.truncate(nul);
    QString text = QString::fromUtf8(content).trimmed();
    Parsed parsed;
    if (text.startsWith(u'[')) {
        qsizetype close = text.indexOf(u']');
        parsed.kind = Kind::Section;
        parsed.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
    } else if (!text.startsWith(u';')) {
        qsizetype equals = text.indexOf(u'=');
        if (equals > 0) {
            parsed.kind = Kind::Key;
            parsed.name = text.left(equals).trimmed();
            parsed.value = text.mid(equals + 1).trimmed();
            if (parsed.value.size() >= 2 && parsed.value.startsWith(u'"') &&
                parsed.value.endsWith(u'"'))
                parsed.value = parsed.value.mid(1, parsed.value.size() - 2);
        }
    }
    return parsed;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Location {
    qsizetype section = -1;      // line of the section header
    qsizetype key = -1;          // line of the key within it
    qsizetype lastContent = -1;  // last non-blank line of the section
};

Location Find(const QList<Line>& lines, const QString& section, const QString& key) {
    Location where;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Parsed parsed = Parse(lines[i]);
        if (where.section < 0) {
            if (parsed.kind == Kind::Section && SameName(parsed.name, section)) {
                where.section = i;
                where.lastContent = i;
            }
            continue;
        }
        if (parsed.kind == Kind::Section) break;
        if (!lines[i].bytes.trimmed().isEmpty()) where.lastContent = i;
        if (parsed.kind == Kind::Key && SameName(parsed.name, key)) {
            where.key = i;
            break;
        }
    }
    return where;
}

// The lines of the file; false when a file is there but cannot be read.
bool ReadLines(const QString& path, QList<Line>* lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        lines->clear();
        return !QFileInfo::exists(path);
    }
    *lines = SplitLines(file.readAll());
    return true;
}

bool FindValue(const QString& path, const QString& section, const QString& key, QString* value) {
    QList<Line> lines;
    ReadLines(path, &lines);
    Location where = Find(lines, section, key);
    if (where.key < 0) return false;
    *value = Parse(lines[where.key]).value;
    return true;
}

// Leading decimal text with an optional sign; anything else reads as 0. Values beyond
// the 32-bit range stop at its ends.
int LeadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

Profile::Profile(QString path) : m_path(std::move(path)) {}

int Profile::GetInt(const QString& section, const QString& key, int defaultValue) const {
    QString value;
    return FindValue(m_path, section, key, &value) ? LeadingInteger(value) : defaultValue;
}

QString Profile::GetString(const QString& section, const QString& key,
                           const QString& defaultValue) const {
    QString value;
    return FindValue(m_path, section, key, &value) ? value : defaultValue;
}

bool Profile::WriteInt(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool Profile::WriteString(const QString& section, const QString& key, const QString& value) {
    QList<Line> lines;
    // Never replace a file whose content could not be read: that would lose it.
    if (!ReadLines(m_path, &lines)) return false;
    QByteArray end = "\n";
    for (const Line& line : lines) {
        if (!line.end.isEmpty()) {
            end = line.end;
            break;
        }
    }
    QString oneLine = value;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    Line keyLine{(key + u'=' + oneLine).toUtf8(), end};

    auto terminateLast = [&] {
        if (!lines.isEmpty() && lines.last().end.isEmpty() && !lines.last().bytes.isEmpty())
            lines.last().end = end;
    };
    Location where = Find(lines, section, key);
    if (where.key >= 0) {
        keyLine.end = lines[where.key].end;
        lines[where.key] = keyLine;
    } else if (where.section >= 0) {
        if (lines[where.lastContent].end.isEmpty()) lines[where.lastContent].end = end;
        lines.insert(where.lastContent + 1, keyLine);
    } else {
        terminateLast();
        if (!lines.isEmpty() && !lines.last().bytes.trimmed().isEmpty()) lines.append({{}, end});
        lines.append({(u'[' + section + u']').toUtf8(), end});
        lines.append(keyLine);
    }

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const Line& line : lines) {
        file.write(line.bytes);
        file.write(line.end);
    }
    return file.commit();
}

namespace {
Profile& ProfileInstance() {
    static Profile profile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/murmo.ini"));
    return profile;
}
}  // namespace

Profile& TheProfile() {
    return ProfileInstance();
}

void SetProfilePath(const QString& path) {
    ProfileInstance() = Profile(path);
}
