#pragma once

namespace platform::posix {

// The program's own answers before any toolkit starts, each ending the program: --help and
// --version on standard output (status 0, or 1 when it cannot be written), with one dash or
// two, as Qt's options take either, and up to a "--"; every other argument is left alone.
// Then too few descriptors to open, one line on standard error and status 1, where Qt and GLib
// would abort or wait for ever.
void AnswerCommandLine(int argc, char** argv);

}  // namespace platform::posix
