#include "platform/posix/Descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>

namespace platform::posix {

// Counted only where the limit is low enough to matter, one cheap call a descriptor.
bool CanOpenMoreFiles(int needed, long& limit) {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY ||
        files.rlim_cur >= 4096) {
        limit = -1;
        return true;
    }
    limit = static_cast<long>(files.rlim_cur);
    long open = 0;
    for (long descriptor = 0; descriptor < limit; ++descriptor) {
        open += ::fcntl(static_cast<int>(descriptor), F_GETFD) != -1 ? 1 : 0;
    }
    return limit - open >= needed;
}

}  // namespace platform::posix
