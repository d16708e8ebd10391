#pragma once
// File names as the system holds them (bytes) and as the window holds them (QString).
// A name need not be UTF-8: each byte that starts no UTF-8 character is held as the lone
// surrogate U+DC00 + byte, which no UTF-8 text decodes to, so that the name opens and
// saves the file it came from (QFile::decodeName would turn such bytes into U+FFFD and
// name another file).
#include <QByteArray>
#include <QString>

QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);
// name made absolute against the current folder, with its bytes kept (QFileInfo makes a
// relative name absolute through the system's decoding, which loses them).
QString AbsoluteFileName(const QString& name);
