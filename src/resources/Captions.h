#pragma once

#include <string_view>

// The captions a desktop draws itself where its toolkit has none of the system's own: the
// message boxes' buttons and the controls' accessible names.
namespace resources {

inline constexpr std::string_view kOkButton = "OK";
// The letter after & is the button's access key.
inline constexpr std::string_view kYesButton = "はい(&Y)";
inline constexpr std::string_view kNoButton = "いいえ(&N)";

// What a screen reader calls the application (its window's caption).
inline constexpr std::string_view kApplicationName = "ヌラポン";
// What a screen reader calls the progress bar.
inline constexpr std::string_view kProgressBarName = "進行状況";

}  // namespace resources
