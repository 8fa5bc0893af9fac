#pragma once

#include <string>
#include <string_view>

// What the program says on its command line, which it otherwise does not use, and on standard
// error.
namespace resources {

inline constexpr std::string_view kHelp =
    "使い方: nurapon [Qt のオプション]\n"
    "\n"
    "ヌラポン: メモ帳を開くボタンがひとつだけのランチャー。\n"
    "\n"
    "オプション:\n"
    "  -h, --help     このヘルプを表示して終了します。\n"
    "  -v, --version  バージョンを表示して終了します。\n"
    "\n"
    "-platform や -display など、Qt のオプションもそのまま使えます。\n";

inline std::string VersionLine(std::string_view version) {
    return std::string("ヌラポン (nurapon) ").append(version).append("\n");
}

// A value from outside (the environment, the command line, a path) as a line shows it: a
// control character, one that a terminal would obey (C1 ones as UTF-8 write them too), is
// written as \xNN.
inline std::string Printable(std::string_view value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    const auto escape = [&shown](unsigned char byte) {
        shown.append("\\x").append(1, kDigits[byte >> 4]).append(1, kDigits[byte & 0xF]);
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        const auto next = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0;
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            escape(byte);
            escape(next);
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else {
            shown += value[i];
        }
    }
    return shown;
}

// On standard error, when there is no X display to open.
inline std::string NoDisplay(std::string_view display) {
    std::string line("nurapon: ");
    if (display.empty()) {
        line.append("X ディスプレイが指定されていません (DISPLAY が空です)。");
    } else {
        line.append("X ディスプレイ「").append(Printable(display)).append("」を開けません。");
    }
    return line.append("ヌラポンには X11 か XWayland が必要です。\n");
}

// On standard error, when the Qt platform asked for (QT_QPA_PLATFORM, -platform) has no plugin.
inline std::string NoPlatform(std::string_view platform) {
    return std::string("nurapon: Qt のプラットフォーム「")
        .append(Printable(platform))
        .append("」が見つかりません。\n");
}

// On standard error, when the platform asked for on the command line is native Wayland, where
// the window cannot place itself.
inline std::string PlatformCannotPlaceTheWindow(std::string_view platform) {
    return std::string("nurapon: Qt のプラットフォーム「")
        .append(Printable(platform))
        .append(
            "」ではウィンドウが自分の位置を決められません。ヌラポンには X11 か XWayland "
            "が必要です。\n");
}

// On standard error, when too few files can be opened for the program to run.
inline std::string TooFewDescriptors(long limit) {
    return std::string("nurapon: 開けるファイルの数が少なすぎます (上限 ")
        .append(std::to_string(limit))
        .append(")。ulimit -n を大きくしてください。\n");
}

// On standard error, when --help or --version cannot be written.
inline constexpr std::string_view kCannotWrite = "nurapon: 標準出力に書き込めません。\n";

// On standard error, when the desktop's database is left unread for one of its files.
inline std::string DatabaseLeftUnread(std::string_view path, std::string_view why) {
    return std::string("nurapon: 「")
        .append(Printable(path))
        .append("」")
        .append(why)
        .append("ので、デスクトップのアプリケーション設定を読みません。\n");
}
inline std::string DatabaseFileTooLarge(std::string_view path) {
    return DatabaseLeftUnread(path, "が大きすぎる");
}
inline std::string DatabaseFileNotAFile(std::string_view path) {
    return DatabaseLeftUnread(path, "が普通のファイルではない");
}
inline std::string DatabaseFolderLoop(std::string_view path) {
    return DatabaseLeftUnread(path, "がそれ自身の中にある");
}
inline std::string DatabaseTooManyFiles(std::string_view path) {
    return DatabaseLeftUnread(path, "にファイルが多すぎる");
}
// On standard error, when the memory left (ulimit -v) has no room for the thread that reading
// the database takes.
inline std::string DatabaseNoRoomForAThread() {
    return "nurapon: スレッドを作るメモリが足りないので、デスクトップのアプリケーション設定を読みま"
           "せん。\n";
}

// On standard error, when the module that reads the application database cannot be loaded.
inline std::string ModuleNotLoaded(std::string_view path, std::string_view why) {
    return std::string("nurapon: アプリケーション設定を読むモジュール「")
        .append(Printable(path))
        .append("」を読み込めません: ")
        .append(Printable(why))
        .append("\n");
}

}  // namespace resources
