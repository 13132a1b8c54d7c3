#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quorvel {

// The core keeps texts as bytes: UTF-8 where they come from the user or the locale, whatever
// the modem driver wrote where they come from the log. Bytes that are not UTF-8 are shown as
// Latin-1 rather than as replacement characters.
QString ToQString(std::string_view bytes);

std::string ToBytes(const QString& text);

}  // namespace quorvel
