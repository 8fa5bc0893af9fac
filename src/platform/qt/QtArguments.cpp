#include "platform/qt/QtArguments.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/qt/X11.h"
#include "resources/CommandLine.h"

namespace platform::qt {
namespace {

void Print(std::FILE* stream, const std::string& text) {
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

// --help and --version; every other option is Qt's or nobody's, and left alone.
void AnswerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    (void)parser.parse(arguments);
    if (parser.isSet(help)) {
        Print(stdout, std::string(resources::kHelp));
        std::exit(EXIT_SUCCESS);
    }
    if (parser.isSet(version)) {
        Print(stdout, resources::VersionLine(NURAPON_VERSION));
        std::exit(EXIT_SUCCESS);
    }
}

// The value of one of Qt's own options ("-platform xcb", "--platform=xcb"), if given.
const char* QtOption(int argc, char** argv, std::string_view name) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument(argv[i]);
        argument.remove_prefix(argument.starts_with("--") ? 2 : argument.starts_with('-') ? 1 : 0);
        if (argument == name && i + 1 < argc) {
            return argv[i + 1];
        }
        if (argument.starts_with(name) && argument.substr(name.size()).starts_with('=')) {
            return argv[i] + (std::string_view(argv[i]).size() - argument.size()) + name.size() + 1;
        }
    }
    return nullptr;
}

bool PlatformChosen(int argc, char** argv) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    return QtOption(argc, argv, "platform") != nullptr || (chosen != nullptr && *chosen != '\0');
}

// The window is placed and moved, which Wayland does not let programs do: X11 it is.
void RequireX11Display(int argc, char** argv) {
    const char* display = QtOption(argc, argv, "display");
    if (display == nullptr) {
        display = std::getenv("DISPLAY");
    }
    if (!X11::DisplayOpens(display)) {
        Print(stderr, resources::NoDisplay(display != nullptr ? display : ""));
        std::exit(EXIT_FAILURE);
    }
}

char kPlatformOption[] = "-platform";
char kX11[] = "xcb";

}  // namespace

QtArguments::QtArguments(int argc, char** argv) {
    AnswerCommandLine(argc, argv);
    values_.assign(argv, argv + argc);
    if (!PlatformChosen(argc, argv)) {
        RequireX11Display(argc, argv);
        values_.push_back(kPlatformOption);
        values_.push_back(kX11);
    }
    count_ = static_cast<int>(values_.size());
    values_.push_back(nullptr);
}

}  // namespace platform::qt
