/*
 * Sets Qt's variable for the object's life; set_ records whether the destructor has to remove it.
 */
#include "platform/qt/ImagesOverTheConnection.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform::qt {
namespace {

constexpr char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";

}  // namespace

// A variable present but empty counts as set and stays.
ImagesOverTheConnection::ImagesOverTheConnection()
    : set_(!qEnvironmentVariableIsSet(kNoSharedMemory)) {
    if (set_) {
        qputenv(kNoSharedMemory, QByteArrayLiteral("1"));
    }
}

ImagesOverTheConnection::~ImagesOverTheConnection() {
    if (set_) {
        qunsetenv(kNoSharedMemory);
    }
}

}  // namespace platform::qt
