#include "platform/qt/NoDisplayWatch.h"

#include <QMessageLogContext>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/CommandLine.h"

namespace platform::qt {
namespace {

// Qt's xcb platform says so, with the display's name, just before it gives up.
constexpr char kCategory[] = "qt.qpa.xcb";
constexpr char kNoDisplay[] = "could not connect to display";

void WatchForNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category != nullptr && std::string(context.category) == kCategory &&
        text.startsWith(QLatin1String(kNoDisplay))) {
        const std::string display = text.mid(int(sizeof kNoDisplay) - 1).trimmed().toStdString();
        std::fputs(resources::NoDisplay(display).c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    // Everything else as Qt's own handler writes it.
    std::fputs((qFormatLogMessage(type, context, text) + QLatin1Char('\n')).toLocal8Bit(), stderr);
}

}  // namespace

NoDisplayWatch::NoDisplayWatch() {
    qInstallMessageHandler(WatchForNoDisplay);
}

NoDisplayWatch::~NoDisplayWatch() {
    qInstallMessageHandler(nullptr);
}

}  // namespace platform::qt
