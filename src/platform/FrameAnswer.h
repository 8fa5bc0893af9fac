#pragma once

#include "platform/DesktopBase.h"

namespace platform {

// What a window manager's answer to a change of the frame says of that change, judged value
// by value (the left, the top, the width, the height) over the values the change asked to
// move: each shows the value asked for (within a pixel, as a fractional scale rounds), the
// one the frame had before, or a third of the manager's own (a least size, a place it keeps
// to a screen's edge, a tiling cell).
enum class AnswerVerdict {
    // Every value asked for shows as asked or as the manager's own: the change is carried out.
    CarriedOut,
    // Some value still shows as before: an answer to an earlier change, the first of an
    // answer in parts, or the manager keeping that value. Only the answers' falling quiet
    // tells which.
    Undecided,
};

[[nodiscard]] AnswerVerdict JudgeAnswer(const PixelFrame& before, const PixelFrame& asked,
                                        const PixelFrame& shown);

}  // namespace platform
