#include "platform/qt/QtArguments.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "resources/CommandLine.h"

namespace platform::qt {
namespace {

// One line on standard error before the end; exit flushes it.
void Complain(const std::string& line) {
    std::fputs(line.c_str(), stderr);
}

// Whether the argument is Qt's option of that name, with one dash or two, as Qt takes it.
bool IsOption(std::string_view argument, std::string_view name) {
    argument.remove_prefix(argument.starts_with("--") ? 2 : argument.starts_with('-') ? 1 : 0);
    return argument == name;
}

// The value of Qt's option "-platform xcb", if given (with one that lacks it, none).
const char* PlatformOption(const std::vector<char*>& arguments) {
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (IsOption(arguments[i], "platform")) {
            return arguments[i + 1];
        }
    }
    return nullptr;
}

// The platforms' names that Qt tries in turn, separated by ";", each perhaps with options
// after ":".
QStringList PlatformNames(const QString& platforms) {
    QStringList names;
    for (const QString& platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        names.append(platform.section(QLatin1Char(':'), 0, 0).trimmed());
    }
    return names;
}

// The platforms whose plugins lie where Qt looks for them, by the keys each plugin declares
// in its metadata (the plugin "wayland" is libqwayland-generic.so), read without loading any.
QStringList InstalledPlatforms() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                        QStringLiteral("/platforms")};
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        folders.append(path + QStringLiteral("/platforms"));
    }
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty()) {
        folders.append(own);
    }
    QStringList keys;
    for (const QString& folder : folders) {
        const QDir plugins(folder);
        for (const QString& file : plugins.entryList(QDir::Files)) {
            const QJsonObject data = QPluginLoader(plugins.filePath(file)).metaData();
            for (const QJsonValue key : data.value(QStringLiteral("MetaData"))
                                            .toObject()
                                            .value(QStringLiteral("Keys"))
                                            .toArray()) {
                keys.append(key.toString().toLower());
            }
        }
    }
    return keys;
}

// The first of the names whose plugin is installed, the one Qt would take; empty for none.
QString FirstInstalled(const QStringList& names) {
    const QStringList installed = InstalledPlatforms();
    const auto found = std::find_if(names.begin(), names.end(), [&](const QString& name) {
        return installed.contains(name.toLower());
    });
    return found != names.end() ? *found : QString();
}

// A native Wayland platform: the window cannot place itself there, nor be moved.
bool NativeWayland(const QString& name) {
    return name.toLower().startsWith(QLatin1String("wayland"));
}

char kPlatformOption[] = "-platform";
char kX11[] = "xcb";

}  // namespace

// What Qt and GLib would answer with an abort or a hang, told in one line with status 1.
QtArguments::QtArguments(int argc, char** argv) {
    // "--platform=xcb", which Qt would pass over, as the "-platform xcb" it takes.
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        const auto equals = argument.find('=');
        if (i > 0 && equals != std::string_view::npos &&
            IsOption(argument.substr(0, equals), "platform")) {
            values_.push_back(kPlatformOption);
            values_.push_back(argv[i] + equals + 1);
        } else {
            values_.push_back(argv[i]);
        }
    }
    // The window is placed and moved, which Wayland does not let programs do: X11 it is (under
    // Wayland, XWayland), whatever order of platforms the session's QT_QPA_PLATFORM prefers;
    // the variable itself stays as it is for the programs the launcher starts. A platform
    // asked for on the command line is taken as it is asked, where it can serve. The program's
    // own choice comes first, so that a "-platform" left without a value at the end (which Qt
    // passes over) cannot take it for its value.
    if (const char* option = PlatformOption(values_)) {
        const QString asked = QString::fromLocal8Bit(option);
        const QString first = FirstInstalled(PlatformNames(asked));
        if (first.isEmpty()) {
            Complain(resources::NoPlatform(asked.toStdString()));
            std::exit(EXIT_FAILURE);
        }
        if (NativeWayland(first)) {
            Complain(resources::PlatformCannotPlaceTheWindow(first.toStdString()));
            std::exit(EXIT_FAILURE);
        }
    } else {
        const QString preferred = qEnvironmentVariable("QT_QPA_PLATFORM");
        const QStringList names = PlatformNames(preferred);
        if (names.isEmpty() || std::any_of(names.begin(), names.end(), NativeWayland)) {
            values_.insert(values_.begin() + 1, {kPlatformOption, kX11});
        } else if (FirstInstalled(names).isEmpty()) {
            Complain(resources::NoPlatform(preferred.toStdString()));
            std::exit(EXIT_FAILURE);
        }
    }
    count_ = static_cast<int>(values_.size());
    values_.push_back(nullptr);
}

}  // namespace platform::qt
