#pragma once

#include "platform/WindowDesign.h"
#include "resources/NotepadIcon.h"

namespace launcher {

inline constexpr std::string_view kUiFace = "ＭＳ Ｐゴシック";

// The launcher window as it is created: hidden, with its button showing and focused, the
// label and the bar hidden. All sizes in twips.
inline constexpr platform::WindowDesign kForm1Design{
    .caption = "ヌラポン",
    .clientWidth = 6135,
    .clientHeight = 2865,
    .workingWidth = 4770,
    // The height the growth reaches where the window system realises every step exactly; a
    // window system with a minimum window size leaves it lower, hiding the label, unless the
    // final step makes it at least that.
    .workingHeight = 2350,
    .icon16 = {16, resources::kNotepadIcon16},
    .icon32 = {32, resources::kNotepadIcon32},
    .command1 =
        {
            .caption = "メモ帳を開く",
            .bounds = {713, 480, 3255, 615},
            .font = {kUiFace, 13, 400},  // 9.75 pt
            .tabIndex = 0,
        },
    .label1 =
        {
            .caption = "立ち上げ中・・・",
            .bounds = {173, 1200, 4335, 375},
            .font = {kUiFace, 19, 400},  // 14.25 pt
            .textColour = {255, 0, 0},
            .tabIndex = 2,
        },
    .progressBar1 =
        {
            .bounds = {0, 0, 6135, 255},
            .minimum = 0,
            .maximum = 10000,
            .tabIndex = 1,
        },
};

}  // namespace launcher
