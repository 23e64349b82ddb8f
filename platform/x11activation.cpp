/*
 * Activates a window by talking to the X server directly over Qt's own connection.
 * activateX11Window() learns the root window, asks the window manager if it supports activation
 * requests, and otherwise sets the focus itself; then it ends the launcher's startup notification
 * if there is an id. Atom and property lookups wait for the server's reply, while the events only
 * queue up until the final flush.
 */
#include "platform/x11activation.h"

#include "platform/activationrequest.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace tessarine {

namespace {

// xcb allocates replies with malloc() and leaves them to the caller, hence free() as the deleter.
template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> XcbReply<Reply> owned(Reply *reply)
{
    return XcbReply<Reply>(reply, &std::free);
}

// The 0 asks the server to create the atom if it is missing, so XCB_ATOM_NONE comes back only when
// the request fails.
xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const auto reply = owned(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool windowManagerActivates(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t activeWindow)
{
    const xcb_atom_t supported = atomNamed(connection, "_NET_SUPPORTED");
    // The length counts 32-bit units, so up to 1024 atoms are read.
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A root window without the property still gives a reply, but with format 0; that means no
    // support.
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 40 of them make 10 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, activeWindow) != atoms + count;
}

// The startup notification's "remove" message for `startupId`, sent to the root window in 20-byte pieces.
void endStartupNotification(
    xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, const QString &startupId)
{
    QByteArray quoted = startupId.toUtf8();
    // Backslashes go first; otherwise those put before the quotes would be doubled too.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    // The zero byte tells the receiver where the message ends. A ten-character id without escapes
    // gives 24 bytes, sent as 20 and 4.
    const QByteArray message = "remove: ID=\"" + quoted + "\"" + '\0';
    xcb_client_message_event_t piece {};
    piece.response_type = XCB_CLIENT_MESSAGE;
    piece.format = 8;
    piece.window = window;
    piece.type = atomNamed(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t following = atomNamed(connection, "_NET_STARTUP_INFO");
    constexpr qsizetype pieceSize = sizeof piece.data.data8;
    for (qsizetype start = 0; start < message.size(); start += pieceSize) {
        // Clears what the previous piece left, which a shorter last piece would not cover.
        std::fill(std::begin(piece.data.data8), std::end(piece.data.data8), 0);
        const QByteArray part = message.mid(start, pieceSize);
        std::copy(part.begin(), part.end(), piece.data.data8);
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&piece));
        // Only the first piece carries the BEGIN type; the rest are marked as its continuation.
        piece.type = following;
    }
}

} // namespace

bool activateX11Window(QWindow &window, const ActivationRequest &request)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t *connection = x11->connection();
    const auto windowId = xcb_window_t(window.winId());
    // The reply is wanted for its root, the window that the messages below are sent to.
    const auto geometry = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, windowId), nullptr));
    if (!geometry)
        return false;
    const xcb_atom_t activeWindow = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    if (windowManagerActivates(connection, geometry->root, activeWindow)) {
        xcb_client_message_event_t activate {};
        activate.response_type = XCB_CLIENT_MESSAGE;
        activate.format = 32;
        activate.window = windowId;
        activate.type = activeWindow;
        // The request comes from an application (1), for the click's time, with no window of its own active.
        activate.data.data32[0] = 1;
        activate.data.data32[1] = request.userTime();
        // Window managers listen on the root with these masks, so the event reaches them and not
        // the window itself.
        xcb_send_event(connection, 0, geometry->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&activate));
    } else {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, windowId, request.userTime());
    }
    if (!request.startupId.isEmpty())
        endStartupNotification(connection, geometry->root, windowId, request.startupId);
    // Without the flush the requests could stay in xcb's buffer.
    xcb_flush(connection);
    // True means the requests were sent, not that the focus was granted; bringWindowForward() then
    // skips Qt's own activation.
    return true;
}

} // namespace tessarine
