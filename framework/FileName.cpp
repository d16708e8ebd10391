#include "framework/FileName.h"

#include <unistd.h>

#include <QDir>
#include <climits>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The code point of the UTF-8 character at bytes[i] and its length, or length 0 when the
// byte there starts none (a stray or overlong byte, a surrogate, past U+10FFFF).
char32_t DecodeAt(const QByteArray& bytes, qsizetype i, int* length) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    *length = 0;
    int extra;
    char32_t code;
    if (lead < 0x80) {
        *length = 1;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + extra >= bytes.size()) return 0;
    for (int k = 1; k <= extra; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (at(i + k) & 0x3F);
    }
    const char32_t least = extra == 2 ? 0x800 : extra == 3 ? 0x10000 : 0x80;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    *length = 1 + extra;
    return code;
}

}  // namespace

QString FileNameFromBytes(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        int length;
        const char32_t code = DecodeAt(bytes, i, &length);
        if (length == 0) {
            name +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        name += QString::fromUcs4(&code, 1);
        i += length;
    }
    return name;
}

QByteArray FileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool paired = QChar::isHighSurrogate(c) && i + 1 < name.size() &&
                            QChar::isLowSurrogate(name[i + 1].unicode());
        if (paired) {
            bytes += name.mid(i, 2).toUtf8();
            ++i;
        } else if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(c - kEscapeBase);
        } else {
            bytes += QString(QChar(c)).toUtf8();
        }
    }
    return bytes;
}

QString AbsoluteFileName(const QString& name) {
    if (name.isEmpty() || QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
    char folder[PATH_MAX];
    const QString current =
        ::getcwd(folder, sizeof folder) ? FileNameFromBytes(folder) : QDir::currentPath();
    return QDir::cleanPath(current + QLatin1Char('/') + name);
}
