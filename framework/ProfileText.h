#pragma once
// The text of an INI profile in memory: values found with the semantics of the original
// platform's profile functions (sections and keys matched without regard to case, only
// the first section of a name counts, missing keys give nothing), and values set so that
// every other line stays byte for byte, whatever its encoding. UTF-8 for what is read
// and written.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class ProfileText {
public:
    explicit ProfileText(const QByteArray& bytes = {});

    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Sets key in section to value (kept on one line), adding the key or the section
    // when missing.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // The whole text as it goes to disk.
    QByteArray Bytes() const;

    // Leading decimal text with an optional sign; anything else reads as 0. Values beyond
    // the 32-bit range stop at its ends.
    static int LeadingInteger(const QString& text);

private:
    enum class Kind { Other, Section, Key };
    // One line as it is on disk, its bytes and its line end ("\r\n", "\n", or nothing for
    // a last line without one), and what it says, parsed once.
    struct Line {
        QByteArray bytes;
        QByteArray end;
        Kind kind = Kind::Other;
        QString name;   // section or key name
        QString value;  // key value
    };
    static Line Parsed(QByteArray bytes, QByteArray end);
    struct Location {
        qsizetype section = -1;      // line of the section header
        qsizetype key = -1;          // line of the key within it
        qsizetype lastContent = -1;  // last non-blank line of the section
    };
    Location Find(const QString& section, const QString& key) const;

    QList<Line> m_lines;
};
