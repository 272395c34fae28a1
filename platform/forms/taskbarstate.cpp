#include "platform/forms/taskbarstate.h"

#include <QGuiApplication>
#include <QWindow>

#if __has_include(<xcb/xcb.h>)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace {
// The calls come from the libxcb that Qt's X11 platform has loaded: linking it ourselves
// would load it into every program of ours, tests on the offscreen platform included.
struct XcbCalls
{
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_change_property) changeProperty = nullptr;
    decltype(&xcb_flush) flush = nullptr;

    bool complete() const { return internAtom && internAtomReply && changeProperty && flush; }
};

const XcbCalls& xcbCalls()
{
    static const XcbCalls calls = [] {
        XcbCalls c;
        void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            return c;
        c.internAtom = reinterpret_cast<decltype(c.internAtom)>(dlsym(lib, "xcb_intern_atom"));
        c.internAtomReply =
            reinterpret_cast<decltype(c.internAtomReply)>(dlsym(lib, "xcb_intern_atom_reply"));
        c.changeProperty =
            reinterpret_cast<decltype(c.changeProperty)>(dlsym(lib, "xcb_change_property"));
        c.flush = reinterpret_cast<decltype(c.flush)>(dlsym(lib, "xcb_flush"));
        return c;
    }();
    return calls;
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
} // namespace
#define QV_HAVE_XCB 1
#endif

void leaveTaskbar(QWindow* window)
{
    if (!window)
        return;
#ifdef QV_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const XcbCalls& x = xcbCalls();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !x.complete())
        return;
    static const xcb_atom_t state = internAtom(x, c, "_NET_WM_STATE");
    static const xcb_atom_t skipTaskbar = internAtom(x, c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    // Before the map: the window manager takes the state from the property; Qt adds its own
    // states to what it finds there.
    const auto id = static_cast<xcb_window_t>(window->winId());
    x.changeProperty(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    x.flush(c);
#endif
}
