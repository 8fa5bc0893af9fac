#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct xcb_connection_t;

namespace platform::qt {

// The X server behind Qt's xcb platform, for what Qt does not say: each call does nothing (or
// answers as a display without a window manager would) where Qt runs on another platform, as
// offscreen.
class X11 final {
public:
    // Qt's own connection; the application must exist. The atoms the program names are asked
    // for at once, all together, and each answer is taken when the atom is first needed: by then
    // it has come, and costs no round trip of its own.
    X11();
    ~X11();
    X11(const X11&) = delete;
    X11& operator=(const X11&) = delete;
    X11(X11&&) = delete;
    X11& operator=(X11&&) = delete;

    // Whether Qt runs on an X display.
    [[nodiscard]] bool Present() const { return connection_ != nullptr; }
    // Sends the requests made so far to the X server, waiting for nothing.
    void Flush() const;
    // Waits until the X server has carried out every request sent before: one round trip.
    void AwaitServer() const;
    // The same for no longer than that: a display that does not answer is left behind.
    void AwaitServerWithin(int milliseconds) const;
    // Has the X server send the window an event, by changing a property of the program's own.
    void SendWindowAnEvent(std::uintptr_t window);
    // The window is mapped and the window manager's frame (its ancestor at the top) holds all
    // of it. A window manager that animates a restore draws the frame smaller until the
    // animation ends (openbox, its title bar alone), and shows no change of the window's size
    // before then.
    [[nodiscard]] bool FramedWhole(std::uintptr_t window) const;
    // The window and every window above it are mapped, so that it is on the screen. A window
    // manager that frames a window maps it in its frame first and the frame after (awesome, a
    // moment later, having first set its frame's extents to none and then to its title bar's).
    [[nodiscard]] bool Viewable(std::uintptr_t window) const;
    // What is known of the window's frame extents (_NET_FRAME_EXTENTS): whether they are set
    // on it now, and whether the window manager declares them at all (they are among those it
    // supports). One round trip: what the manager supports is read with the window's property.
    struct FrameExtents {
        bool set = false;
        bool declared = false;
    };
    [[nodiscard]] FrameExtents ReadFrameExtents(std::uintptr_t window);
    // Whether the event tells that the window's frame extents were set on it (true) or deleted
    // (false). Told once they have been read: the reading covers each change before it.
    [[nodiscard]] std::optional<bool> FrameExtentsChange(const void* event,
                                                         std::uintptr_t window) const;
    // The window is shown minimised: taken off the screen, or marked Iconic (ICCCM's WM_STATE)
    // on a screen a compositing manager draws, which keeps a minimised window mapped and draws
    // it no more. Without one, a window marked Iconic stays on the screen until the window
    // manager unmaps it, which it does after marking it (fvwm, openbox).
    [[nodiscard]] bool Iconified(std::uintptr_t window);
    // Whether a native event of Qt's ("xcb_generic_event_t") is the X server's word that the
    // window is gone.
    [[nodiscard]] static bool IsDestructionOf(const void* event, std::uintptr_t window);
    // The window's size in the X server's pixels.
    struct NativeSize {
        int width = 0;
        int height = 0;
    };
    // A place in the root window's coordinates, in the X server's pixels.
    struct NativePoint {
        int x = 0;
        int y = 0;
    };
    // What an event telling of the window's size and place as the X server (or, in a
    // synthetic event, the window manager) now has them says: its size, its X border, and the
    // corner of its client area (inside the border) in the root's coordinates, as the event
    // gives it: a synthetic event's, ICCCM's, and a real one's of a window that is the root's
    // own child. A real event of a framed window places it in its frame only: Qt asks the
    // server where it is now as it takes the event, and that corner is Qt's to read once it
    // has (cornerReadByQt), with no request of our own. The border is the server's: a
    // synthetic event's is the window manager's word, which awesome gives as its own frame's,
    // so the border of the last real event (serverBorder) stands for it.
    struct Configured {
        NativeSize size;
        int border = 0;
        std::optional<NativePoint> clientCorner;
        // Sent by a client (the window manager), not by the server.
        bool synthetic = false;
        // The corner is the one Qt reads for this event, not taken from Qt yet.
        bool cornerReadByQt = false;
    };
    [[nodiscard]] static std::optional<Configured> ConfiguredGeometry(const void* event,
                                                                      std::uintptr_t window,
                                                                      bool childOfRoot,
                                                                      int serverBorder);
    // Where the event tells of the window's new parent: whether that is the root window.
    [[nodiscard]] std::optional<bool> ReparentedToRoot(const void* event,
                                                       std::uintptr_t window) const;

private:
    // Whether a compositing manager draws the screen (it owns the selection of EWMH's
    // _NET_WM_CM_S0).
    [[nodiscard]] bool Composited();
    // The atoms the program names.
    enum Name : std::size_t { kNudge, kWmState, kFrameExtents, kSupported, kCompositor, kNames };
    static constexpr std::array<std::string_view, kNames> kAtomNames{
        "_NURAPON_NUDGE", "WM_STATE", "_NET_FRAME_EXTENTS", "_NET_SUPPORTED", "_NET_WM_CM_S0"};
    // The atom, its answer taken the first time; 0 where the server gave none.
    std::uint32_t Atom(Name name);

    xcb_connection_t* connection_ = nullptr;
    // The sequence number of each atom's request, and its atom once the answer is taken.
    std::array<unsigned int, kNames> atomRequests_{};
    std::array<std::optional<std::uint32_t>, kNames> atoms_{};
    std::uint32_t root_ = 0;
};

}  // namespace platform::qt
