#pragma once

#include <cerrno>
#include <string>
#include <string_view>

// Every run-time error text. A failure that leaves an event handler is shown under the report
// line, so each reads as one plain Japanese sentence.
namespace resources {

// The report of a run-time error that left an event handler; the error follows it.
inline constexpr std::string_view kRuntimeErrorReport = "実行時エラーが発生しました。";

// The window arithmetic and its counters.
inline constexpr std::string_view kFloatingPointFault = "浮動小数点演算でエラーが発生しました。";
inline constexpr std::string_view kOverflow = "オーバーフローしました。";

// The desktop's operations.
inline constexpr std::string_view kInvalidPropertyValue = "プロパティの値が無効です。";
inline constexpr std::string_view kMessageBoxFailed = "メッセージボックスを表示できません。";
inline constexpr std::string_view kWindowNotPlaced = "ウィンドウを移動できません。";

// On standard error, when another program has destroyed the window.
inline constexpr std::string_view kWindowDestroyed =
    "nurapon: ウィンドウがほかのプログラムに壊されたので終了します。\n";

// The one form of an error about a named file: the name in corner brackets.
inline std::string FileNotFound(std::string_view name) {
    return std::string("ファイル「").append(name).append("」が見つかりません。");
}

// A program that was found but could not be started, and why.
inline std::string CannotStart(std::string_view name, int error) {
    std::string text = std::string("プログラム「").append(name).append("」を起動できません。");
    switch (error) {
        case EMFILE:
        case ENFILE:
            return text.append("開いているファイルが多すぎます。");
        case EAGAIN:
            return text.append("プロセスを作成できません。");
        case ENOMEM:
            return text.append("メモリが足りません。");
        case E2BIG:
            return text.append("コマンドラインが長すぎます。");
        default:
            return text.append("エラー番号 ").append(std::to_string(error)).append("。");
    }
}

}  // namespace resources
