#pragma once

#include <QImage>

#include "platform/WindowDesign.h"

namespace platform::qt {

// An icon image as a Qt image, transparent around the drawing.
QImage ToImage(const IconImage& icon);

}  // namespace platform::qt
