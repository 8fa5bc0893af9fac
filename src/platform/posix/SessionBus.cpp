#include "platform/posix/SessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/Spawn.h"

namespace platform::posix {
namespace {

constexpr char kVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// An address whose connection fails at once, without starting anything: the toolkit's
// library then goes on without a bus.
constexpr char kNoBus[] = "unix:path=/dev/null/no-session-bus";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
        return (c | 0x20) - 'a' + 10;
    }
    return -1;
}

// A D-Bus address value with its %xx escapes undone (one that is no escape stays as it is).
std::string Unescaped(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const int high = value[i] == '%' && i + 2 < value.size() ? HexDigit(value[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(value[i + 2]) : -1;
        if (low >= 0) {
            text += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

// The socket address of the first Unix entry ("unix:path=..." or "unix:abstract=..."), if any.
std::optional<sockaddr_un> UnixSocketOf(std::string_view address) {
    while (!address.empty()) {
        const auto end = address.find(';');
        std::string_view entry = address.substr(0, end);
        address.remove_prefix(end == std::string_view::npos ? address.size() : end + 1);
        if (!entry.starts_with("unix:")) {
            continue;
        }
        entry.remove_prefix(5);
        while (!entry.empty()) {
            const auto comma = entry.find(',');
            const std::string_view pair = entry.substr(0, comma);
            entry.remove_prefix(comma == std::string_view::npos ? entry.size() : comma + 1);
            const bool abstract = pair.starts_with("abstract=");
            if (!abstract && !pair.starts_with("path=")) {
                continue;
            }
            const std::string path = Unescaped(pair.substr(pair.find('=') + 1));
            sockaddr_un socket{};
            socket.sun_family = AF_UNIX;
            const std::size_t offset = abstract ? 1 : 0;
            if (path.empty() || path.size() + offset >= sizeof socket.sun_path) {
                return std::nullopt;
            }
            std::memcpy(socket.sun_path + offset, path.data(), path.size());
            return socket;
        }
    }
    return std::nullopt;
}

socklen_t LengthOf(const sockaddr_un& socket) {
    const bool abstract = socket.sun_path[0] == '\0';
    const std::size_t path =
        abstract ? 1 + std::strlen(socket.sun_path + 1) : std::strlen(socket.sun_path);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path);
}

// Waits for the descriptor to be ready as asked until the deadline; false when it was not.
bool ReadyBy(int descriptor, short events, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd each{descriptor, events, 0};
        const int ready = ::poll(&each, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

bool SessionBusSilent(std::string_view address, std::chrono::milliseconds time) {
    const auto socketAddress = UnixSocketOf(address);
    if (!socketAddress) {
        return false;
    }
    const int bus = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (bus < 0) {
        return false;
    }
    ::fcntl(bus, F_SETFD, FD_CLOEXEC);
    ::fcntl(bus, F_SETFL, ::fcntl(bus, F_GETFL) | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + time;
    bool silent = false;
    if (::connect(bus, reinterpret_cast<const sockaddr*>(&*socketAddress),
                  LengthOf(*socketAddress)) == 0 ||
        errno == EINPROGRESS) {
        // The D-Bus authentication's opening: a zero byte, then the user's number in hex.
        static constexpr char kHex[] = "0123456789abcdef";
        std::string user;
        for (const char digit : std::to_string(::getuid())) {
            user.append(1, kHex[static_cast<unsigned char>(digit) >> 4])
                .append(1, kHex[static_cast<unsigned char>(digit) & 0xF]);
        }
        const std::string greeting = std::string(1, '\0') + "AUTH EXTERNAL " + user + "\r\n";
        // Any answer, a refusal and a hang-up among them, is no silence.
        silent = !ReadyBy(bus, POLLOUT, deadline) ||
                 (::send(bus, greeting.data(), greeting.size(), MSG_NOSIGNAL) >= 0 &&
                  !ReadyBy(bus, POLLIN, deadline));
    } else {
        // A bus whose queue of connections is full, as one that never takes them fills it:
        // the library's connection would wait in it.
        silent = errno == EAGAIN;
    }
    ::close(bus);
    return silent;
}

SessionBusGuard::SessionBusGuard(std::chrono::milliseconds time) {
    const char* address = std::getenv(kVariable);
    if (address != nullptr && *address != '\0') {
        if (!SessionBusSilent(address, time)) {
            return;
        }
        sessions_ = address;
    }
    KeepForPrograms(kVariable, sessions_);
    ::setenv(kVariable, kNoBus, 1);
    hidden_ = true;
}

SessionBusGuard::~SessionBusGuard() {
    if (!hidden_) {
        return;
    }
    if (sessions_) {
        ::setenv(kVariable, sessions_->c_str(), 1);
    } else {
        ::unsetenv(kVariable);
    }
    ForgetForPrograms(kVariable);
}

}  // namespace platform::posix
