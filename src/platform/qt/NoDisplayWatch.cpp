#include "platform/qt/NoDisplayWatch.h"

#include <QLoggingCategory>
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

// The filter Qt had before the watch's own (its logging rules, the user's among them), and
// whether those show the xcb platform's warnings.
struct Rules {
    QLoggingCategory::CategoryFilter filter = nullptr;
    bool xcbWarningsShown = true;
};
Rules& UsersRules() {
    static Rules rules;
    return rules;
}

// The rules as they are, but the xcb platform's warnings always reach the watch, whatever the
// user's rules (QT_LOGGING_RULES, QT_LOGGING_CONF) turn off.
void KeepXcbWarnings(QLoggingCategory* category) {
    if (UsersRules().filter != nullptr) {
        UsersRules().filter(category);
    }
    if (std::string(category->categoryName()) == kCategory) {
        UsersRules().xcbWarningsShown = category->isWarningEnabled();
        category->setEnabled(QtWarningMsg, true);
    }
}

void WatchForNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool xcb = context.category != nullptr && std::string(context.category) == kCategory;
    if (xcb && text.startsWith(QLatin1String(kNoDisplay))) {
        const std::string display = text.mid(int(sizeof kNoDisplay) - 1).trimmed().toStdString();
        std::fputs(resources::NoDisplay(display).c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    // Everything else as Qt's own handler writes it, where the user's rules show it.
    if (xcb && type == QtWarningMsg && !UsersRules().xcbWarningsShown) {
        return;
    }
    std::fputs((qFormatLogMessage(type, context, text) + QLatin1Char('\n')).toLocal8Bit(), stderr);
}

}  // namespace

NoDisplayWatch::NoDisplayWatch() {
    qInstallMessageHandler(WatchForNoDisplay);
    UsersRules().filter = QLoggingCategory::installFilter(KeepXcbWarnings);
}

NoDisplayWatch::~NoDisplayWatch() {
    QLoggingCategory::installFilter(UsersRules().filter);
    qInstallMessageHandler(nullptr);
}

}  // namespace platform::qt
