#include "platform/forms/windowrequest.h"

#include <QGuiApplication>
#include <QWindow>

#if __has_include(<xcb/xcb.h>)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {
// The calls come from the libxcb that Qt's X11 platform has loaded: linking it ourselves
// would load it into every program of ours, tests on the offscreen platform included.
struct XcbCalls
{
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_change_property) changeProperty = nullptr;
    decltype(&xcb_get_property) getProperty = nullptr;
    decltype(&xcb_get_property_reply) getPropertyReply = nullptr;
    decltype(&xcb_get_property_value) propertyValue = nullptr;
    decltype(&xcb_get_property_value_length) propertyValueLength = nullptr;
    decltype(&xcb_configure_window) configureWindow = nullptr;
    decltype(&xcb_send_event) sendEvent = nullptr;
    decltype(&xcb_get_setup) getSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) rootsIterator = nullptr;
    decltype(&xcb_flush) flush = nullptr;

    bool complete() const
    {
        return internAtom && internAtomReply && changeProperty && getProperty && getPropertyReply &&
               propertyValue && propertyValueLength && configureWindow && sendEvent && getSetup &&
               rootsIterator && flush;
    }
};

template <class F> void bind(void* lib, F& f, const char* name)
{
    f = reinterpret_cast<F>(dlsym(lib, name));
}

const XcbCalls& xcbCalls()
{
    static const XcbCalls calls = [] {
        XcbCalls c;
        void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            return c;
        bind(lib, c.internAtom, "xcb_intern_atom");
        bind(lib, c.internAtomReply, "xcb_intern_atom_reply");
        bind(lib, c.changeProperty, "xcb_change_property");
        bind(lib, c.getProperty, "xcb_get_property");
        bind(lib, c.getPropertyReply, "xcb_get_property_reply");
        bind(lib, c.propertyValue, "xcb_get_property_value");
        bind(lib, c.propertyValueLength, "xcb_get_property_value_length");
        bind(lib, c.configureWindow, "xcb_configure_window");
        bind(lib, c.sendEvent, "xcb_send_event");
        bind(lib, c.getSetup, "xcb_get_setup");
        bind(lib, c.rootsIterator, "xcb_setup_roots_iterator");
        bind(lib, c.flush, "xcb_flush");
        return c;
    }();
    return calls;
}

// The connection of Qt's X11 platform, when the program runs on it and every call is there.
xcb_connection_t* x11Connection(const XcbCalls& x)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.complete())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(const XcbCalls& x, xcb_connection_t* c, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        x.internAtom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = x.internAtomReply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

struct Atoms
{
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t normal = XCB_ATOM_NONE;
    xcb_atom_t utility = XCB_ATOM_NONE;
    xcb_atom_t kdeOverride = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;

    bool complete() const
    {
        return state && skipTaskbar && windowType && normal && utility && kdeOverride &&
               supported && frameExtents && requestFrameExtents;
    }
};

const Atoms& atoms(const XcbCalls& x, xcb_connection_t* c)
{
    static const Atoms a{internAtom(x, c, "_NET_WM_STATE"),
                         internAtom(x, c, "_NET_WM_STATE_SKIP_TASKBAR"),
                         internAtom(x, c, "_NET_WM_WINDOW_TYPE"),
                         internAtom(x, c, "_NET_WM_WINDOW_TYPE_NORMAL"),
                         internAtom(x, c, "_NET_WM_WINDOW_TYPE_UTILITY"),
                         internAtom(x, c, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"),
                         internAtom(x, c, "_NET_SUPPORTED"),
                         internAtom(x, c, "_NET_FRAME_EXTENTS"),
                         internAtom(x, c, "_NET_REQUEST_FRAME_EXTENTS")};
    return a;
}

// A property of 32-bit values, empty when the window has none of that type.
std::vector<std::uint32_t> property32(const XcbCalls& x, xcb_connection_t* c, xcb_window_t w,
                                      xcb_atom_t property, xcb_atom_t type)
{
    std::vector<std::uint32_t> values;
    const xcb_get_property_cookie_t cookie = x.getProperty(c, 0, w, property, type, 0, 4096);
    xcb_get_property_reply_t* reply = x.getPropertyReply(c, cookie, nullptr);
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(x.propertyValue(reply));
        values.assign(data, data + x.propertyValueLength(reply) / 4);
    }
    std::free(reply);
    return values;
}

xcb_window_t rootWindow(const XcbCalls& x, xcb_connection_t* c)
{
    const xcb_screen_t* screen = x.rootsIterator(x.getSetup(c)).data;
    return screen ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}
// What the calls below work with: there only for a window on Qt's X11 platform.
struct X11
{
    const XcbCalls& x;
    xcb_connection_t* c;
    const Atoms& a;
    xcb_window_t window;
};

std::optional<X11> x11For(QWindow* window)
{
    const XcbCalls& x = xcbCalls();
    xcb_connection_t* c = window ? x11Connection(x) : nullptr;
    if (!c)
        return std::nullopt;
    const Atoms& a = atoms(x, c);
    if (!a.complete())
        return std::nullopt;
    return X11{x, c, a, static_cast<xcb_window_t>(window->winId())};
}
} // namespace

void applyWindowRequest(QWindow* window, const WindowRequest& request)
{
    const std::optional<X11> w = x11For(window);
    if (!w)
        return;
    const auto& [x, c, a, id] = *w;
    // Qt wrote its own list when it created the window and does not write it again on a show,
    // so this one stands at the map. In the order of preference window managers read it, the
    // fallback last, as Qt orders its own.
    if (request.kind != WindowRequest::Kind::AsQtWrites) {
        std::vector<xcb_atom_t> types;
        if (request.kind == WindowRequest::Kind::Utility)
            types.push_back(a.utility);
        if (request.frameless)
            types.push_back(a.kdeOverride);
        types.push_back(a.normal);
        x.changeProperty(c, XCB_PROP_MODE_REPLACE, id, a.windowType, XCB_ATOM_ATOM, 32,
                         static_cast<std::uint32_t>(types.size()), types.data());
    }
    // The window manager takes the state from the property at the map and drops it when the
    // window is withdrawn; Qt adds its own states to what it finds there.
    if (request.skipTaskbar)
        x.changeProperty(c, XCB_PROP_MODE_REPLACE, id, a.state, XCB_ATOM_ATOM, 32, 1,
                         &a.skipTaskbar);
    x.flush(c);
}

std::optional<QMargins> frameBeforeMap(QWindow* window)
{
    const std::optional<X11> w = x11For(window);
    if (!w)
        return std::nullopt;
    const auto& [x, c, a, id] = *w;
    const xcb_window_t root = rootWindow(x, c);
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::vector<std::uint32_t> supported = property32(x, c, root, a.supported, XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), a.requestFrameExtents) == supported.end())
        return std::nullopt;

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = a.requestFrameExtents;
    x.sendEvent(c, 0, root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&event));
    x.flush(c);
    // The window manager answers by setting the property on the window. It does so at once
    // when it is responsive; one that is not leaves the estimate standing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    for (;;) {
        const std::vector<std::uint32_t> e =
            property32(x, c, id, a.frameExtents, XCB_ATOM_CARDINAL);
        if (e.size() == 4) // left, right, top, bottom
            return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                            static_cast<int>(e[3]));
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void repeatGeometryRequest(QWindow* window)
{
    const std::optional<X11> w = x11For(window);
    if (!w)
        return;
    const auto& [x, c, a, id] = *w;
    // In the window system's pixels and with the gravity Qt's size hints gave the window, as
    // Qt sent it.
    const QRect g = window->geometry();
    const qreal ratio = window->devicePixelRatio();
    const std::int32_t values[] = {
        static_cast<std::int32_t>(std::lround(g.x() * ratio)),
        static_cast<std::int32_t>(std::lround(g.y() * ratio)),
        std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(g.width() * ratio))),
        std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(g.height() * ratio))),
    };
    const std::uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                               XCB_CONFIG_WINDOW_HEIGHT;
    x.configureWindow(c, id, mask, values);
    x.flush(c);
}

#else
// No X11 here: Wayland compositors and the offscreen platform place windows themselves and
// keep transient windows out of the taskbar.
void applyWindowRequest(QWindow*, const WindowRequest&) {}

std::optional<QMargins> frameBeforeMap(QWindow*)
{
    return std::nullopt;
}

void repeatGeometryRequest(QWindow*) {}
#endif
