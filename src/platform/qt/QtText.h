#pragma once

#include <QString>
#include <string_view>

namespace platform::qt {

// The program's UTF-8 text as Qt takes it.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace platform::qt
