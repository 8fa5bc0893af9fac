#pragma once

#include <QFont>
#include <QStringList>
#include <string_view>

#include "platform/FontFallbacks.h"
#include "platform/WindowDesign.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

// The design's face, then a proportional Japanese Gothic face, then any Japanese Gothic one.
inline QFont DesignFont(const FontDesign& design) {
    QStringList families{ToQString(design.face)};
    for (const std::string_view face : kGothicFallbacks) {
        families.append(ToQString(face));
    }
    families.append(QStringLiteral("Sans"));
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(design.pixelSize);
    font.setWeight(QFont::Weight(design.weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace platform::qt
