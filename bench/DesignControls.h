#pragma once

// The program's window as its design has it, for the Qt floors: its caption, the button's text,
// place and face, at 96 dots an inch (15 twips a pixel, rounded as the program rounds), from
// the program's own design (src/launcher/Form1Design.h) and its face (platform/qt/DesignFont.h).
#include <QFont>
#include <QRect>
#include <QString>
#include <cmath>
#include <string_view>

#include "launcher/Form1Design.h"
#include "platform/qt/DesignFont.h"

namespace bench {

inline QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline int DesignPixels(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

inline QRect DesignRect(const platform::Bounds& bounds) {
    return {DesignPixels(bounds.left), DesignPixels(bounds.top), DesignPixels(bounds.width),
            DesignPixels(bounds.height)};
}

inline QRect ButtonRect() {
    return DesignRect(launcher::kForm1Design.command1.bounds);
}

// The button's face, as the program builds it.
inline QFont ButtonFont() {
    return platform::qt::DesignFont(launcher::kForm1Design.command1.font);
}

}  // namespace bench
