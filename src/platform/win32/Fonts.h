#pragma once

#include "platform/WindowDesign.h"

struct HFONT__;

namespace platform::win32 {

// The design's font at the resolution: its face where it is installed, else the first
// installed of the Japanese Gothic faces that stand in for it, proportional ones first.
HFONT__* CreateDesignFont(const FontDesign& font, int dpi);

}  // namespace platform::win32
