#include "platform/FrameAnswer.h"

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
        const bool asBefore =
            WithinAPixel(shown.*value, before.*value) && !WithinAPixel(shown.*value, asked.*value);
        if (moved && asBefore) {
            return AnswerVerdict::Undecided;
        }
    }
    return AnswerVerdict::CarriedOut;
}

}  // namespace platform
