#pragma once

#include <optional>

#include "platform/Values.h"

// A message box's style, decoded once for every desktop: which buttons, which icon, which
// button Enter presses, whether the box can be left without a button, its least width, and that
// it stays in sight.
namespace platform {

// The least width of a box's client area, in twips: a window manager shows the caption "QUAZ"
// whole beside its title bar's buttons, however short the text (じゃーねー).
inline constexpr int kLeastBoxWidth = 3600;

enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { None, Stop, Question, Exclamation, Information };
enum class BoxAnswer { Ok, Yes, No };

struct MessageStyle {
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    // Enter presses the second button (No) rather than the first.
    bool secondIsDefault = false;
    // Escape and the box's own close button answer it, as OK. A Yes/No box has no way out but
    // its two buttons: there they do nothing.
    bool leavesByEscape = true;
    // kLeastBoxWidth in the desktop's pixels: the box is made at least this wide, wider where
    // its text needs it.
    int leastWidth = 0;
    // A box has no minimise button; one that a window manager minimises anyway (openbox does,
    // with the window under it; Wine's X window manager offers it for any window) shows again
    // at once, with the focus: the window under it is disabled, and a box out of sight would
    // leave nothing to click.
    bool showsAgainWhenMinimised = true;
    friend constexpr bool operator==(const MessageStyle&, const MessageStyle&) = default;
};

constexpr BoxIcon IconOfStyle(int style) {
    switch (style & kIconMask) {
        case kMbIconError:
            return BoxIcon::Stop;
        case kMbIconQuestion:
            return BoxIcon::Question;
        case kMbIconWarning:
            return BoxIcon::Exclamation;
        case kMbIconInformation:
            return BoxIcon::Information;
        default:
            return BoxIcon::None;
    }
}

constexpr MessageStyle DecodeMessageStyle(int style) {
    const bool yesNo = (style & kButtonSetMask) == kMbYesNo;
    return {
        .buttons = yesNo ? BoxButtons::YesNo : BoxButtons::Ok,
        .icon = IconOfStyle(style),
        .secondIsDefault = yesNo && (style & kMbDefButton2) != 0,
        .leavesByEscape = !yesNo,
    };
}

// The answer as ShowMessage gives it; none for an answer the box's buttons cannot give.
constexpr std::optional<int> AnswerId(const MessageStyle& style, BoxAnswer answer) {
    if (style.buttons == BoxButtons::Ok) {
        return answer == BoxAnswer::Ok ? std::optional<int>(kIdOk) : std::nullopt;
    }
    switch (answer) {
        case BoxAnswer::Yes:
            return kIdYes;
        case BoxAnswer::No:
            return kIdNo;
        case BoxAnswer::Ok:
            break;
    }
    return std::nullopt;
}

}  // namespace platform
