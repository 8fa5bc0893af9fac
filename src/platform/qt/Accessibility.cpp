#include "platform/qt/Accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QProgressBar>

#include "platform/qt/LauncherWindow.h"
#include "platform/qt/QtText.h"
#include "resources/Captions.h"

namespace platform::qt {
namespace {

class NamedApplication final : public QAccessibleApplication {
public:
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? ToQString(resources::kApplicationName)
                                         : QAccessibleApplication::text(kind);
    }
};

// The bar as a read-only progress bar. Qt's own interface for it offers a value, and through the
// value a screen reader's Increase and Decrease, which report success and change nothing: this one
// offers no value, so no actions, and says how far the bar is in its description.
class ReadOnlyBar final : public QAccessibleWidget {
public:
    explicit ReadOnlyBar(QProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Description) {
            return QAccessibleWidget::text(kind);
        }
        const auto* bar = static_cast<const QProgressBar*>(widget());
        const qint64 span = qint64{bar->maximum()} - bar->minimum();
        const qint64 done = qint64{bar->value()} - bar->minimum();
        return QString::number(span > 0 ? done * 100 / span : 0) + QLatin1Char('%');
    }
};

QAccessibleInterface* Describe(const QString& /*className*/, QObject* object) {
    if (object != nullptr && object == QCoreApplication::instance()) {
        return new NamedApplication;
    }
    if (auto* window = dynamic_cast<LauncherWindow*>(object)) {
        return new QAccessibleWidget(window, QAccessible::Window);
    }
    if (auto* bar = dynamic_cast<QProgressBar*>(object)) {
        return new ReadOnlyBar(bar);
    }
    return nullptr;
}

}  // namespace

void DescribeToScreenReaders() {
    QAccessible::installFactory(Describe);
}

}  // namespace platform::qt
