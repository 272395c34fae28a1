#pragma once

#include "platform/forms/form.h"

#include <QString>
#include <functional>
#include <memory>

// One window of the program's tables (or a single window such as the preferences). The
// window is created on first use, in its design state, and its Load handler runs once per
// load. unload() runs the Unload handler, resets the window to its design state and hides
// it; the object itself stays, so a handler of the window that is still on the stack (it
// may be inside a yield or a message box) never runs on a deleted object, and a reference
// to the window stays valid.
//
// Reading the caption or the visibility of a window that is not loaded creates nothing:
// the design caption (T::designCaption() when T provides it) and "not visible".
template <class T> class WindowSlot
{
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    WindowSlot() = default;
    explicit WindowSlot(Factory factory) : m_factory(std::move(factory)) {}
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;
    WindowSlot(WindowSlot&&) = default;
    WindowSlot& operator=(WindowSlot&&) = default;

    // The window, created and loaded when needed.
    T& get()
    {
        if (!m_form)
            m_form = m_factory ? m_factory() : std::make_unique<T>();
        if (!m_form->isLoaded())
            m_form->load();
        return *m_form;
    }
    T& operator*() { return get(); }
    T* operator->() { return &get(); }

    // The window when it is loaded, without creating or loading anything.
    T* ifLoaded() const { return isLoaded() ? m_form.get() : nullptr; }
    bool isLoaded() const { return m_form && m_form->isLoaded(); }
    // The object exists (loaded or reset after an unload).
    bool exists() const { return m_form != nullptr; }

    QString caption() const
    {
        if (isLoaded())
            return m_form->caption();
        if (m_form)
            return m_form->caption(); // reset to its design caption by the unload
        if constexpr (requires { T::designCaption(); })
            return T::designCaption();
        else
            return QString();
    }
    bool isVisible() const { return isLoaded() && m_form->isVisible(); }

    // Runs the window's unload; false when one of its handlers cancelled it.
    bool unload(int unloadMode = vbFormCode)
    {
        if (!isLoaded())
            return true;
        return m_form->unload(unloadMode);
    }

    // Deletes the window object: only at the end of the program (or of a test), when no
    // handler can be running.
    void destroy() { m_form.reset(); }

private:
    Factory m_factory;
    std::unique_ptr<T> m_form;
};
