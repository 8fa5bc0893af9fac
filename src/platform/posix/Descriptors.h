#pragma once

namespace platform::posix {

// Whether the process can open that many more files under its limit (RLIMIT_NOFILE); the
// limit itself is returned through limit.
bool CanOpenMoreFiles(int needed, long& limit);

}  // namespace platform::posix
