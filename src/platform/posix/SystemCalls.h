#pragma once

#include <cstddef>

// The calls the POSIX helpers and the starter make that POSIX itself does not give, each system
// its own way: Linux's are in linux/SystemCalls.cpp, and a port to a BSD or to macOS gives them
// in a folder of its own.
namespace platform::system_calls {

// pipe(2) with O_CLOEXEC and, as asked, O_NONBLOCK on both ends at once; 0 or -1 with errno.
int MakePipe(int ends[2], int flags);
// Every descriptor from the lowest on closes at the next exec (async-signal-safe).
void CloseOnExecFrom(unsigned lowest);

// The signal's default action, also for the signals the C library keeps to itself (32 and 33
// on glibc), which it will not let signal(2) touch (async-signal-safe).
void SetDefaultAction(int signal);

// A one-shot timer that raises the signal, for the signal handlers' grace time.
bool CreateAlarmTimer(int signal);
// Arms it for that many milliseconds from now, or disarms it for 0 (async-signal-safe).
void SetAlarmTimer(long milliseconds);
void DeleteAlarmTimer();

// The absolute path of the running program's own file into the buffer; its length, or 0.
std::size_t OwnExecutable(char* buffer, std::size_t size);

}  // namespace platform::system_calls
