/*
 * Runs a private X server with a window manager on it and keeps a table of its top-level windows,
 * which callers query by title and map time. The constructor brings things up in a fixed order:
 * server, connection, event selection on the root, then openbox. After that, X events reach the
 * table only while pump runs: it drains the connection into handle, which updates m_windows. The
 * waiting and listing methods pump before they answer or between looks, so their view is as fresh
 * as the last pump. Input goes out either directly through XTEST or through an xdotool process
 * that runs to its end.
 */
#include "bench/x11/xsession.h"

#include <QProcessEnvironment>
#include <poll.h>
#include <stdexcept>
#include <xcb/xtest.h>

namespace {

// The 0 makes the server create the name if no client has used it yet. Waits for the reply; a
// failed request gives 0, which is no atom.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
}

// "1280x720" gives 1280 by 720. An unset variable, "1280" or "0x720" falls back to the default, as
// toInt gives 0 for text that is no number.
QSize screenFromEnvironment()
{
    const QString given = qEnvironmentVariable("QV_BENCH_SCREEN");
    const QStringList wh = given.split(QLatin1Char('x'));
    if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
        return QSize(wh[0].toInt(), wh[1].toInt());
    return QSize(1024, 768);
}

} // namespace

XSession::XSession(int display) : m_screen(screenFromEnvironment())
{
    const QString size = QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height());
    QStringList args;
    const QString given = display >= 0 ? QString::number(display) : QString();
    if (!given.isEmpty())
        args << QLatin1Char(':') + given;
    else
        args << QStringLiteral("-displayfd") << QStringLiteral("1");
    args << QStringLiteral("-screen") << QStringLiteral("0") << size << QStringLiteral("-nolisten")
         << QStringLiteral("tcp");
    // With -displayfd 1 the number comes on standard output, so the server's messages on standard
    // error must not be mixed into it.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("Xvfb"), args);
    if (!m_server.waitForStarted(10000))
        throw std::runtime_error("Xvfb could not be started (is the xvfb package installed?)");
    // Running into the 300 ms timeout is the good case here: the server is still alive.
    if (m_server.waitForFinished(300))
        throw std::runtime_error("Xvfb ended at once (is the display taken already?)");
    if (given.isEmpty()) {
        // The server writes its display number once it accepts connections.
        QByteArray number;
        // The number may come in pieces, so only the newline shows that it is complete: "9" and
        // then "9\n" make ":99".
        while (!number.contains('\n')) {
            if (!m_server.waitForReadyRead(20000))
                throw std::runtime_error("Xvfb did not say its display number");
            number += m_server.readAllStandardOutput();
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    } else {
        m_display = QLatin1Char(':') + given;
    }

    const QByteArray name = m_display.toLatin1();
    // A given display may not accept connections yet, so this tries up to 200 times, about 50 ms
    // apart. xcb_connect returns an object even on failure, which must be disconnected before the
    // next try.
    for (int attempt = 0; attempt < 200; ++attempt) {
        m_conn = xcb_connect(name.constData(), nullptr);
        if (!xcb_connection_has_error(m_conn))
            break;
        xcb_disconnect(m_conn);
        m_conn = nullptr;
        m_server.waitForFinished(50);
    }
    if (!m_conn)
        throw std::runtime_error("cannot connect to the benchmark's X server");
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
    // Reports creation and mapping of the root's direct children. It is selected before openbox
    // starts, so windows created from then on are announced.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
    m_netWmName = atom(m_conn, "_NET_WM_NAME");
    m_utf8 = atom(m_conn, "UTF8_STRING");
    xcb_flush(m_conn);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_wm.setProcessEnvironment(env);
    m_wm.start(QStringLiteral("openbox"), {});
    if (!m_wm.waitForStarted(10000))
        throw std::runtime_error(
            "openbox could not be started (is the openbox package installed?)");
    // openbox is running once it has taken over the root window's redirection.
    pump(0.5);
}

XSession::~XSession()
{
    // The clients go before the server they talk to: this connection, then openbox, then Xvfb.
    if (m_conn)
        xcb_disconnect(m_conn);
    m_wm.terminate();
    m_wm.waitForFinished(3000);
    m_server.terminate();
    m_server.waitForFinished(3000);
}

void XSession::watch(xcb_window_t w)
{
    // Selected on the window itself, because once openbox has put it inside a frame the root no
    // longer hears of its maps and unmaps.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_conn, w, XCB_CW_EVENT_MASK, &mask);
    Window& entry = m_windows[w];
    // A window mapped before the request above reached the server sends us no map.
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, w), nullptr);
    // The server handles one connection's requests in order, so an earlier map shows in this reply
    // and a later one comes as an event. For the earlier one, the time of this check stands in for
    // the map time.
    if (a && a->map_state != XCB_MAP_STATE_UNMAPPED && !entry.mapped) {
        entry.mapped = true;
        entry.mappedAt = Clock::now();
        entry.title = titleOf(w);
    }
    free(a);
}

QString XSession::titleOf(xcb_window_t w)
{
    // Prefers the UTF-8 title and falls back to WM_NAME when that is missing, empty or of another
    // type. The length 1024 counts 4-byte units, so up to 4096 bytes are read.
    for (const bool utf8 : {true, false}) {
        const xcb_get_property_cookie_t c =
            xcb_get_property(m_conn, 0, w, utf8 ? m_netWmName : xcb_atom_t{XCB_ATOM_WM_NAME},
                             utf8 ? m_utf8 : xcb_atom_t{XCB_ATOM_STRING}, 0, 1024);
        xcb_get_property_reply_t* r = xcb_get_property_reply(m_conn, c, nullptr);
        QString title;
        if (r && xcb_get_property_value_length(r) > 0)
            title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                      xcb_get_property_value_length(r));
        free(r);
        if (!title.isEmpty())
            return title;
    }
    return QString();
}

void XSession::handle(xcb_generic_event_t* e)
{
    // Taken before titleOf, whose round trip to the server would otherwise be added to the map
    // time.
    const auto now = Clock::now();
    // The top bit only marks events sent by another client; without the mask those would match no
    // case.
    switch (e->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
        if (c->parent == m_root)
            watch(c->window);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
        auto it = m_windows.find(m->window);
        // Told by the window itself, or by the root for a window still directly under it.
        if (it != m_windows.end() && (m->event == m->window || m->event == m_root)) {
            // One map can be reported twice, by the window and by the root; the first report sets
            // the time.
            if (!it->second.mapped) {
                it->second.mapped = true;
                it->second.mappedAt = now;
            }
            it->second.title = titleOf(m->window);
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* u = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
        auto it = m_windows.find(u->window);
        if (it != m_windows.end() && (u->event == u->window || u->event == m_root)) {
            it->second.mapped = false;
            it->second.unmappedAt = now;
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(e);
        if (d->event == d->window)
            m_windows.erase(d->window);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
        // Titles are often set after the map. The new title can then satisfy waitForMap, while
        // mappedAt stays the moment of the map.
        if (p->atom == XCB_ATOM_WM_NAME || p->atom == m_netWmName) {
            auto it = m_windows.find(p->window);
            if (it != m_windows.end())
                it->second.title = titleOf(p->window);
        }
        break;
    }
    default:
        break;
    }
}

// Handling an event does not end the wait: the loop goes on until the time is up. With 0 it
// handles what is there and returns.
void XSession::pump(double seconds)
{
    xcb_flush(m_conn);
    pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Drained before poll, since xcb may have queued events while reading a reply, and the
        // socket would not show those.
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_conn)) {
            handle(e);
            free(e);
        }
        if (xcb_connection_has_error(m_conn))
            throw std::runtime_error("the benchmark lost its X connection");
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return;
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            return;
    }
}

std::pair<xcb_window_t, XSession::Clock::time_point>
XSession::waitForMap(const QString& prefix, Clock::time_point since, double timeout)
{
    const auto until = Clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
        // Looks before checking the time, so a window already in the table is found even with a
        // timeout of 0. Among several matches the lowest window id wins.
        for (const auto& [id, w] : m_windows)
            if (w.mapped && w.mappedAt >= since && w.title.startsWith(prefix))
                return {id, w.mappedAt};
        if (Clock::now() > until)
            throw std::runtime_error(
                ("no window \"" + prefix + "\" was mapped in time").toStdString());
        pump(0.05);
    }
}

bool XSession::isMappedSince(const QString& prefix, Clock::time_point since)
{
    pump(0);
    for (const auto& [id, w] : m_windows)
        if (w.mapped && w.mappedAt >= since && w.title.startsWith(prefix))
            return true;
    return false;
}

std::vector<xcb_window_t> XSession::mappedWindows()
{
    pump(0);
    std::vector<xcb_window_t> ids;
    for (const auto& [id, w] : m_windows)
        if (w.mapped && !w.title.isEmpty())
            ids.push_back(id);
    return ids;
}

void XSession::moveWindow(xcb_window_t window, int x, int y)
{
    xdotool({QStringLiteral("windowmove"), QString::number(window), QString::number(x),
             QString::number(y)});
}

QRect XSession::clientRect(xcb_window_t window)
{
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, window), nullptr);
    // The geometry's own position is relative to the parent, which is the frame. A window at (4,
    // 24) in a frame at (100, 50) translates to (104, 74). If either request fails, the result is
    // an empty QRect.
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        m_conn, xcb_translate_coordinates(m_conn, window, m_root, 0, 0), nullptr);
    QRect r;
    if (g && t)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return r;
}

void XSession::moveMouse(int x, int y)
{
    // Detail 0 makes x and y absolute positions on the root; 1 would make them relative.
    xcb_test_fake_input(m_conn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                        static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    xcb_flush(m_conn);
}

void XSession::click()
{
    xcb_test_fake_input(m_conn, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_conn, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_conn);
}

void XSession::keyFast(unsigned keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(m_conn);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
        m_conn, xcb_get_keyboard_mapping(m_conn, first, static_cast<uint8_t>(count)), nullptr);
    // 0 can mean "not found" because X key codes start at 8.
    xcb_keycode_t code = 0;
    if (r) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        // The table is flat, with keysyms_per_keycode entries for each key. With first 8 and 7
        // entries per key, a match at i = 198 is key 8 + 198 / 7 = 36. No modifier is pressed
        // along with it.
        for (int i = 0; i < count * r->keysyms_per_keycode && code == 0; ++i)
            if (syms[i] == keysym)
                code = static_cast<xcb_keycode_t>(first + i / r->keysyms_per_keycode);
        free(r);
    }
    if (code == 0)
        throw std::runtime_error("a key the benchmark needs is not on the X keyboard");
    xcb_test_fake_input(m_conn, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_conn, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_conn);
}

// Blocks until the helper exits. Events arriving meanwhile are handled, and given their time, only
// at the next pump, so timed input is better sent with keyFast or click.
void XSession::xdotool(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw std::runtime_error("xdotool failed (is the xdotool package installed?)");
}

void XSession::key(const char* keysym)
{
    xdotool({QStringLiteral("key"), QString::fromLatin1(keysym)});
}

void XSession::type(const QString& text)
{
    // The delay is in milliseconds between keystrokes. No shell is involved, so spaces and quotes
    // in the text arrive unchanged.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), text});
}
