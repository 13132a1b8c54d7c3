/*
 * Converts between the core's byte strings and QString, writing UTF-8 on the way back.
 */
#include "window/text_conversion.h"

#include <QStringDecoder>
#include <algorithm>

namespace quorvel {

QString ToQString(std::string_view bytes) {
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(bytes.begin(), bytes.end(), isAscii)) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // One bad byte turns the whole text to Latin-1, not just that byte.
    if (utf8.hasError()) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return text;
}

// Does not undo that fallback: byte FC, shown as Latin-1, returns as C3 BC.
std::string ToBytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace quorvel
