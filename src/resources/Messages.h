#pragma once

#include <string_view>

// Every text the program shows in a message box.
namespace resources {

// The launch request.
inline constexpr std::string_view kOpenNotepadQuestion = "メモ帳を開きますか？";
inline constexpr std::string_view kRefusalOverruled = "拒否できませんでした。強制的に開きます。";
// Also shown before the run that the close chain starts.
inline constexpr std::string_view kPleaseWait =
    "立ち上げにはしばらく時間がかかります。しばらくお待ちください。";

// The finishing stage of a launch.
inline constexpr std::string_view kReadyQuestion =
    "お待たせしました、メモ帳を開く準備ができました。今メモ帳を開きますか？";
inline constexpr std::string_view kPaintNotice =
    "じゃあ、いっしょに準備しておいたペイントを開きます。（強制）";
inline constexpr std::string_view kPaintNotFound =
    "ペイントが見つからなかったのでやっぱりメモ帳にします。";

// The close chain.
inline constexpr std::string_view kQuitQuestion = "終了していいですか？";
inline constexpr std::string_view kReallyQuitQuestion = "本当に終了しますか？";
inline constexpr std::string_view kOneMoreTimeQuestion =
    "もう一回ぐらいメモ帳を立ち上げてみませんか？";
inline constexpr std::string_view kCancelCloseQuestion =
    "今ならキャンセルできます。閉じるのキャンセルしますか？";
inline constexpr std::string_view kGoodbyeQuestion = "さようなら？";
inline constexpr std::string_view kThanks = "ありがとうございます。ランチャーに戻ります。";
inline constexpr std::string_view kByeBye = "じゃーねー";

}  // namespace resources
