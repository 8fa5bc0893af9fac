#pragma once

namespace platform::qt {

// What a screen reader hears beyond Qt's own: the application by its name, ヌラポン (Qt would
// say "nurapon", its file name), and the launcher window as a frame (Qt makes a plain widget a
// filler), and the progress bar without the Increase and Decrease Qt would offer on it.
void DescribeToScreenReaders();

}  // namespace platform::qt
