/*
 * Asks the X server for facts over Qt's own connection and reads them out of raw events. The
 * constructor takes the connection and sends the atom requests; later calls collect each answer
 * through Atom(), which keeps it. The public calls that send requests check the connection first,
 * and Atom() and Composited() rely on that check. The event readers send nothing: they go through
 * EventOf() and compare fields, so they cost no round trip.
 */
#include "platform/qt/X11.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

namespace platform::qt {
namespace {

template <typename Answer>
using OwnedReply = std::unique_ptr<Answer, decltype(&std::free)>;

// A reply of the X server, freed when it goes.
template <typename Answer>
OwnedReply<Answer> Take(Answer* reply) {
    // xcb allocates replies with malloc and leaves them to the caller. A failed request gives
    // null, which the pointer holds without calling free.
    return OwnedReply<Answer>(reply, &std::free);
}

// The event as its type, where it is of that type (sent by the server or by another client)
// and tells of the window.
template <typename Event>
const Event* EventOf(const void* event, std::uint8_t type, std::uintptr_t window) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // The top bit marks an event sent by a client and is masked off: a ConfigureNotify is 22
    // (0x16) from the server and 0x96 from a client, and both match here.
    if ((generic->response_type & 0x7F) != type) {
        return nullptr;
    }
    const auto* typed = static_cast<const Event*>(event);
    return typed->window == static_cast<xcb_window_t>(window) ? typed : nullptr;
}

}  // namespace

X11::X11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    connection_ = x11 != nullptr ? x11->connection() : nullptr;
    if (connection_ == nullptr) {
        return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    for (std::size_t name = 0; name < kNames; ++name) {
        const std::string_view text = kAtomNames.at(name);
        // Only the sequence number is kept, since Atom() can rebuild the cookie from it; waiting
        // for the reply here would cost a round trip for each name.
        atomRequests_.at(name) =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(text.size()), text.data())
                .sequence;
    }
}

X11::~X11() {
    if (connection_ == nullptr) {
        return;
    }
    for (std::size_t name = 0; name < kNames; ++name) {
        // An answer nobody took would stay queued in the connection, which is Qt's and is not
        // closed here.
        if (!atoms_.at(name)) {
            xcb_discard_reply(connection_, atomRequests_.at(name));
        }
    }
}

void X11::Flush() const {
    if (connection_ != nullptr) {
        xcb_flush(connection_);
    }
}

void X11::AwaitServer() const {
    if (connection_ != nullptr) {
        // The server handles a connection's requests in order, so the reply to this small one
        // shows that the earlier ones are done. Its content is of no interest.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
}

void X11::AwaitServerWithin(int milliseconds) const {
    if (connection_ == nullptr) {
        return;
    }
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection_);
    // Polling does not send what is still buffered, as waiting for a reply would, so the request
    // has to be flushed first.
    xcb_flush(connection_);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    void* reply = nullptr;
    // The poll also ends the loop when the request failed or the connection broke; the reply is
    // then null, as it is after the deadline, and free accepts that. It runs before the time is
    // checked, so even 0 milliseconds gets one look.
    while (xcb_poll_for_reply(connection_, cookie.sequence, &reply, nullptr) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::free(reply);
}

std::uint32_t X11::Atom(Name name) {
    std::optional<std::uint32_t>& atom = atoms_.at(name);
    if (!atom) {
        const auto reply = Take(xcb_intern_atom_reply(
            connection_, xcb_intern_atom_cookie_t{atomRequests_.at(name)}, nullptr));
        // A failure is stored as 0 and not asked again: xcb hands out the reply to a sequence
        // number once.
        atom = reply ? reply->atom : 0;
    }
    return *atom;
}

void X11::SendWindowAnEvent(std::uintptr_t window) {
    if (connection_ == nullptr) {
        return;
    }
    const std::uint32_t nudge = Atom(kNudge);
    if (nudge == 0) {
        return;
    }
    const std::uint32_t value = 1;
    // The server reports a property change even when the new value equals the old, so writing 1
    // again still produces an event.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        nudge, XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_flush(connection_);
}

// The X server's own: one another client sends (the send-event bit) proves nothing.
bool X11::IsDestructionOf(const void* event, std::uintptr_t window) {
    const auto* destroyed = EventOf<xcb_destroy_notify_event_t>(event, XCB_DESTROY_NOTIFY, window);
    return destroyed != nullptr && (destroyed->response_type & 0x80) == 0;
}

std::optional<X11::Configured> X11::ConfiguredGeometry(const void* event, std::uintptr_t window,
                                                       bool childOfRoot, int serverBorder) {
    const auto* configured =
        EventOf<xcb_configure_notify_event_t>(event, XCB_CONFIGURE_NOTIFY, window);
    if (configured == nullptr) {
        return std::nullopt;
    }
    const bool synthetic = (configured->response_type & 0x80) != 0;
    // X places a window by the outer corner of its border, so the client's corner lies one border
    // further in: a real event at (100, 50) with border 2 gives (102, 52) for a child of the root.
    // A synthetic event at the same place with serverBorder 0 gives (100, 50).
    const int border = synthetic ? serverBorder : configured->border_width;
    Configured answer{{configured->width, configured->height}, border, {}, synthetic};
    if (synthetic || childOfRoot) {
        answer.clientCorner = NativePoint{configured->x + border, configured->y + border};
    } else {
        answer.cornerReadByQt = true;
    }
    return answer;
}

std::optional<bool> X11::ReparentedToRoot(const void* event, std::uintptr_t window) const {
    const auto* reparented =
        EventOf<xcb_reparent_notify_event_t>(event, XCB_REPARENT_NOTIFY, window);
    if (reparented == nullptr) {
        return std::nullopt;
    }
    return reparented->parent == root_;
}

// The window's property is asked for first, so the server has answered it by the time it has
// answered what the manager supports: both cost one round trip.
X11::FrameExtents X11::ReadFrameExtents(std::uintptr_t window) {
    if (connection_ == nullptr) {
        return {false, false};
    }
    const std::uint32_t extentsAtom = Atom(kFrameExtents);
    const std::uint32_t supportedAtom = Atom(kSupported);
    if (extentsAtom == 0 || supportedAtom == 0) {
        return {false, false};
    }
    const xcb_get_property_cookie_t extentsRequest = xcb_get_property(
        connection_, 0, static_cast<xcb_window_t>(window), extentsAtom, XCB_ATOM_CARDINAL, 0, 4);
    const auto supported = Take(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, supportedAtom, XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    const auto* atoms =
        supported ? static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()))
                  : nullptr;
    // The length is in bytes and an atom takes four, so 240 bytes are 60 atoms. The request's
    // limit of 1024 counts 32-bit units, hence atoms.
    const int count = supported ? xcb_get_property_value_length(supported.get()) / 4 : 0;
    const bool declared =
        atoms != nullptr && std::find(atoms, atoms + count, extentsAtom) != atoms + count;
    const auto extents = Take(xcb_get_property_reply(connection_, extentsRequest, nullptr));
    return {extents && xcb_get_property_value_length(extents.get()) > 0, declared};
}

std::optional<bool> X11::FrameExtentsChange(const void* event, std::uintptr_t window) const {
    // Read from the cache and not through Atom(), which could wait for the server in the middle of
    // an event. Until ReadFrameExtents() has taken the atom, the answer is therefore nullopt.
    const std::optional<std::uint32_t>& extentsAtom = atoms_.at(kFrameExtents);
    const auto* changed = EventOf<xcb_property_notify_event_t>(event, XCB_PROPERTY_NOTIFY, window);
    if (changed == nullptr || !extentsAtom || *extentsAtom == 0 || changed->atom != *extentsAtom) {
        return std::nullopt;
    }
    return changed->state == XCB_PROPERTY_NEW_VALUE;
}

bool X11::Iconified(std::uintptr_t window) {
    if (connection_ == nullptr) {
        return true;
    }
    const std::uint32_t wmStateAtom = Atom(kWmState);
    if (wmStateAtom == 0) {
        return true;
    }
    const auto id = static_cast<xcb_window_t>(window);
    const auto attributes = Take(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, id), nullptr));
    // Viewable requires the ancestors to be mapped too, so a window whose frame alone was unmapped
    // counts as off the screen.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return true;
    }
    // WM_STATE serves as both the property's name and its type. One 32-bit unit is enough, as the
    // state comes first.
    const auto state = Take(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, id, wmStateAtom, wmStateAtom, 0, 1),
        nullptr));
    constexpr std::uint32_t kIconicState = 3;
    const bool iconic =
        state && xcb_get_property_value_length(state.get()) >= 4 &&
        *static_cast<const std::uint32_t*>(xcb_get_property_value(state.get())) == kIconicState;
    // The selection's owner costs another round trip, asked for only once the window is marked
    // iconic.
    return iconic && Composited();
}

bool X11::Composited() {
    const std::uint32_t compositorAtom = Atom(kCompositor);
    if (compositorAtom == 0) {
        return false;
    }
    const auto owner = Take(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, compositorAtom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool X11::Viewable(std::uintptr_t window) const {
    if (connection_ == nullptr) {
        return true;
    }
    const auto attributes = Take(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, static_cast<xcb_window_t>(window)),
        nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool X11::FramedWhole(std::uintptr_t window) const {
    if (connection_ == nullptr) {
        return true;
    }
    const auto id = static_cast<xcb_window_t>(window);
    const auto attributes = Take(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, id), nullptr));
    const auto own =
        Take(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr));
    if (!attributes || !own || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return false;
    }
    // Climbs from parent to parent until the next one is the root, which leaves the window
    // manager's outermost frame in top, or the window itself if it has no frame.
    xcb_window_t top = id;
    while (true) {
        const auto tree =
            Take(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, top), nullptr));
        // A window that vanishes during the climb gives no reply and counts as not framed.
        if (!tree) {
            return false;
        }
        if (tree->parent == tree->root) {
            break;
        }
        top = tree->parent;
    }
    const auto frame =
        Take(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, top), nullptr));
    // A 400x300 window in a frame drawn 400x20 is not held whole. An unframed window is compared
    // with itself and passes.
    return frame && frame->width >= own->width && frame->height >= own->height;
}

}  // namespace platform::qt
