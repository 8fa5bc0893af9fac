#pragma once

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
    // Qt's own connection; the application must exist.
    X11();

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
    // Whether the window's frame extents are known: set on it (_NET_FRAME_EXTENTS), or never to
    // be, as the window manager does not declare them.
    [[nodiscard]] bool FrameExtentsKnown(std::uintptr_t window);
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
    // The atom of the name, interned once into its cache; 0 where the server does not answer.
    std::uint32_t Atom(std::uint32_t& interned, std::string_view name) const;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t eventAtom_ = 0;
    std::uint32_t wmStateAtom_ = 0;
    std::uint32_t frameExtentsAtom_ = 0;
    std::uint32_t supportedAtom_ = 0;
    std::uint32_t compositorAtom_ = 0;
    std::uint32_t root_ = 0;
};

}  // namespace platform::qt
