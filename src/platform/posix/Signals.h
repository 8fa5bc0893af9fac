#pragma once

#include <csignal>
#include <cstdint>

// The signals the program handles, listed once, and what each means to it.
namespace platform::posix {

// The signals that ask the program to end at once: the end of the session's terminal
// (SIGHUP), a task manager or a logout (SIGTERM), Ctrl+C (SIGINT).
inline constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT};
// Besides those: the grace timer's expiry, and a closed pipe, which the launcher ignores.
inline constexpr int kGraceSignal = SIGALRM;

// The close request's reason for an end signal: logging off for SIGHUP, a task manager for
// the others.
std::int16_t CloseReasonOf(int signal);

// In a started program's process, between fork and exec (only async-signal-safe calls): the
// default action for every signal and an empty mask, as a program started by the desktop has,
// not the launcher's.
void ResetSignalsToDefaults();

// Ends the process at once with the status, the standard streams flushed. In a build with
// LeakSanitizer every end is checked for leaks first: the program never returns from main, so
// the sanitizer's own check at exit never runs.
[[noreturn]] void EndProcess(int status);

}  // namespace platform::posix
