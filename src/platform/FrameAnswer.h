#pragma once

#include <deque>
#include <optional>

#include "platform/Pixels.h"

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

// The client sizes the window has had from the program and from the window manager.
struct SizesHad {
    // The sizes the program asked for last, the last at the back.
    std::deque<PixelSize> asked;
    // The size the window manager last gave as its own.
    std::optional<PixelSize> managersOwn;
};

// What the client area's size that the window system shows says, each size within a pixel.
enum class SizeVerdict {
    // The size asked for last.
    AsAsked,
    // A size the program asked for before its last, and not one the manager gave as its own:
    // an answer fallen behind.
    FallenBehind,
    // None the program asked for, or the one the manager gave before (which the program may
    // since have asked for, going on from it): the window manager's own (a least size, a
    // tiling cell, a maximised window's).
    ManagersOwn,
};

[[nodiscard]] SizeVerdict JudgeSize(const SizesHad& had, PixelSize shown);

// Whether two sizes are the same within a pixel, as a fractional scale rounds.
[[nodiscard]] bool SameSize(PixelSize a, PixelSize b);

}  // namespace platform
