#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>

#include "platform/WindowDesign.h"
#include "platform/qt/DesignFont.h"

namespace platform::qt {

// The label's face, its caption centred at the top, and its colours: the design's for the
// text, on the colour of a button face.
inline void DressLabel(QLabel& label, const LabelDesign& design) {
    label.setFont(DesignFont(design.font));
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setAutoFillBackground(true);
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, QColor(design.textColour.red, design.textColour.green,
                                                  design.textColour.blue));
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    label.setPalette(colours);
}

}  // namespace platform::qt
