#pragma once

#include <string>
#include <string_view>

// The texts the program must show, written out here apart from src/resources/ so that the
// tests check those independently.
namespace testing_desktop {

// The window.
inline constexpr std::string_view kCaption = "ヌラポン";
inline constexpr std::string_view kButtonCaption = "メモ帳を開く";
inline constexpr std::string_view kLabelCaption = "立ち上げ中・・・";

// The first line of the failure report.
inline constexpr std::string_view kReportLine = "実行時エラーが発生しました。";

// Boxes that more than one road shows, as the scripted desktop's transcript has them; an OK
// box with the answer it gives.
inline const std::string kWait =
    "ShowMessage(0x40,\"立ち上げにはしばらく時間がかかります。しばらくお待ちください。\")->IDOK";
inline const std::string kReady =
    "ShowMessage(0x44,\"お待たせしました、メモ帳を開く準備ができました。今メモ帳を開きますか？\")";
inline const std::string kByeBye = "ShowMessage(0x30,\"じゃーねー\")->IDOK";

}  // namespace testing_desktop
