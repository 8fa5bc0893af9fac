#include "platform/qt/QtArguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/Descriptors.h"
#include "resources/CommandLine.h"

namespace platform::qt {
namespace {

// Qt, GLib, the X connection and the boxes take about a dozen; with fewer GLib aborts and
// Qt waits for ever.
constexpr int kFilesNeeded = 32;

bool Print(std::FILE* stream, const std::string& text) {
    const bool written = std::fputs(text.c_str(), stream) >= 0;
    return std::fflush(stream) == 0 && written && std::ferror(stream) == 0;
}

// The answer on standard output; a write error (a full disk, a closed pipe) is status 1.
[[noreturn]] void AnswerAndEnd(const std::string& text) {
    if (Print(stdout, text)) {
        std::exit(EXIT_SUCCESS);
    }
    Print(stderr, std::string(resources::kCannotWrite));
    std::exit(EXIT_FAILURE);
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
        AnswerAndEnd(std::string(resources::kHelp));
    }
    if (parser.isSet(version)) {
        AnswerAndEnd(resources::VersionLine(NURAPON_VERSION));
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

// The platform given on the command line or in QT_QPA_PLATFORM (names that Qt tries in turn,
// separated by ";", each perhaps with options after ":"); empty for none.
QString ChosenPlatform(int argc, char** argv) {
    if (const char* option = QtOption(argc, argv, "platform")) {
        return QString::fromLocal8Bit(option);
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

// Whether one of the platforms has its plugin where Qt looks for it.
bool PlatformPluginExists(const QString& platforms) {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                        QStringLiteral("/platforms")};
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        folders.append(path + QStringLiteral("/platforms"));
    }
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty()) {
        folders.append(own);
    }
    for (const QString& platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = platform.section(QLatin1Char(':'), 0, 0);
        for (const QString& folder : folders) {
            if (QDir(folder).exists(QStringLiteral("libq") + name + QStringLiteral(".so"))) {
                return true;
            }
        }
    }
    return false;
}

char kPlatformOption[] = "-platform";
char kX11[] = "xcb";

}  // namespace

// What Qt and GLib would answer with an abort or a hang, told in one line with status 1.
QtArguments::QtArguments(int argc, char** argv) {
    AnswerCommandLine(argc, argv);
    long limit = 0;
    if (!posix::CanOpenMoreFiles(kFilesNeeded, limit)) {
        Print(stderr, resources::TooFewDescriptors(limit));
        std::exit(EXIT_FAILURE);
    }
    values_.assign(argv, argv + argc);
    const QString platform = ChosenPlatform(argc, argv);
    if (!platform.isEmpty() && !PlatformPluginExists(platform)) {
        Print(stderr, resources::NoPlatform(platform.toStdString()));
        std::exit(EXIT_FAILURE);
    }
    // The window is placed and moved, which Wayland does not let programs do: X11 it is.
    if (platform.isEmpty()) {
        values_.push_back(kPlatformOption);
        values_.push_back(kX11);
    }
    count_ = static_cast<int>(values_.size());
    values_.push_back(nullptr);
}

}  // namespace platform::qt
