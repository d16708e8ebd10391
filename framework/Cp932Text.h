#pragma once
// Qt's strings to and from code page 932 bytes.
#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "core/Cp932.h"

inline QString QStringFromCp932(std::string_view bytes) {
    const std::u16string text = cp932::Decode(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string Cp932FromQString(QStringView text, cp932::LineEnd style = cp932::LineEnd::CrLf) {
    return cp932::Encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())),
        style);
}
