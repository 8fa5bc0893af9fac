#pragma once

#include "platform/qt/QtDesktop.h"

namespace qt_tests {

// The one desktop of the test program, as a program has one, with its window loaded by the
// program's Form_Load; never ended.
platform::qt::QtDesktop& TheDesktop();

}  // namespace qt_tests
