/*
 * Compares the geometry a window manager shows with what the program asked for, keeping no state
 * between calls. Both verdicts allow a pixel of difference in each value.
 */
#include "platform/FrameAnswer.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

// At a fractional display scale device pixels round back to logical ones a pixel off.
bool WithinAPixel(int a, int b) {
    return std::abs(a - b) <= 1;
}

}  // namespace

AnswerVerdict JudgeAnswer(const PixelFrame& before, const PixelFrame& asked,
                          const PixelFrame& shown) {
    for (const FrameValue value :
         {&PixelFrame::left, &PixelFrame::top, &PixelFrame::width, &PixelFrame::height}) {
        const bool moved = !WithinAPixel(asked.*value, before.*value);
        // The tolerances can overlap, and the asked value then wins: with 100 before, 102 asked
        // and 101 shown, the value counts as carried out.
        const bool asBefore =
            WithinAPixel(shown.*value, before.*value) && !WithinAPixel(shown.*value, asked.*value);
        if (moved && asBefore) {
            return AnswerVerdict::Undecided;
        }
    }
    return AnswerVerdict::CarriedOut;
}

SizeVerdict JudgeSize(const SizesHad& had, PixelSize shown) {
    // With nothing asked yet, no answer can be behind, and the empty test must come first because
    // back() needs an element.
    if (had.asked.empty() || SameSize(had.asked.back(), shown)) {
        return SizeVerdict::AsAsked;
    }
    if (had.managersOwn && SameSize(*had.managersOwn, shown)) {
        return SizeVerdict::ManagersOwn;
    }
    const bool askedBefore = std::any_of(had.asked.begin(), had.asked.end(),
                                         [shown](PixelSize size) { return SameSize(size, shown); });
    return askedBefore ? SizeVerdict::FallenBehind : SizeVerdict::ManagersOwn;
}

bool SameSize(PixelSize a, PixelSize b) {
    return WithinAPixel(a.width, b.width) && WithinAPixel(a.height, b.height);
}

}  // namespace platform
