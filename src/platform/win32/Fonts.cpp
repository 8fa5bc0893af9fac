/*
 * Creates a GDI font for a design, choosing its face by asking which ones are installed.
 * InstalledFace tries the design's face, then the fallbacks in order, each through an enumeration
 * that NoteFace answers.
 */
#include "platform/win32/Fonts.h"

#include <windows.h>

#include <string>

#include "platform/FontFallbacks.h"
#include "platform/win32/Text.h"

namespace platform::win32 {
namespace {

int CALLBACK NoteFace(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                      LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration, one match being enough.
    return 0;
}

bool FaceInstalled(const std::wstring& face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // Copies at most 31 characters, so the zeroed last one still terminates the name.
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

std::wstring InstalledFace(std::string_view designFace) {
    if (FaceInstalled(Wide(designFace))) {
        return Wide(designFace);
    }
    for (const std::string_view face : kGothicFallbacks) {
        if (FaceInstalled(Wide(face))) {
            return Wide(face);
        }
    }
    // With none installed, GDI picks a substitute for the design's name.
    return Wide(designFace);
}

}  // namespace

HFONT CreateDesignFont(const FontDesign& font, int dpi) {
    // A negative height asks for the character height without internal leading: 12 pixels at 144
    // dpi give -18.
    return CreateFontW(-MulDiv(font.pixelSize, dpi, 96), 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, InstalledFace(font.face).c_str());
}

}  // namespace platform::win32
