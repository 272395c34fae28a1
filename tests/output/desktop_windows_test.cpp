// Every window of the program on a desktop: the main window owns the others, which take the
// window type that keeps them above it, with the title-bar buttons of their border, and ask
// the window manager to leave them where the program puts them.
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formpreview.h"
#include "output/formused.h"
#include "output/offsetmarkers.h"
#include "output/pselect.h"
#include "shell/formpreferences.h"
#include "shell/formstatus.h"
#include "shell/frmabout.h"
#include "tests/output/windowsfixture.h"

#include <QWindow>

namespace {

class DesktopWindows : public WindowsTest
{
protected:
    void TearDown() override
    {
        destroyAboutBox();
        destroyPrinterChooser();
        destroyFormPreferences();
        WindowsTest::TearDown();
    }
};

using Kind = WindowRequest::Kind;

struct KindCase
{
    const char* name;
    std::function<Form&()> show; // shows the window as the program does
    Qt::WindowType type;
    bool sizable;
    // What it asks the window manager to take it for: never a dialog, which window managers
    // pull wholly onto the screen.
    Kind kind;
    bool frameless;
};

TEST_F(DesktopWindows, EveryOtherWindowIsOwnedByTheMainWindow)
{
    FormMontage& main = formMontage();
    main.showModeless();
    ASSERT_NE(main.windowHandle(), nullptr);
    EXPECT_EQ(main.windowHandle()->type(), Qt::Window);
    EXPECT_EQ(main.windowHandle()->transientParent(), nullptr);
    EXPECT_FALSE(main.leavesTaskbar());
    EXPECT_TRUE(main.windowFlags() & Qt::WindowMaximizeButtonHint);
    // An ordinary window of its own in the taskbar, at the program's place.
    EXPECT_EQ(main.windowRequest(), (WindowRequest{Kind::Normal, false, nullptr, false, true}));

    // Shows a window owned by the main window, as the runs and commands do.
    const auto owned = [&main](Form& f) -> Form& {
        f.showModeless(&main);
        return f;
    };
    const KindCase cases[] = {
        {"source window", [&]() -> Form& { return showPicture(1); }, Qt::Dialog, true, Kind::Normal,
         false},
        {"extra source window", [&]() -> Form& { return showPicture(30); }, Qt::Dialog, true,
         Kind::Normal, false},
        {"main montage window", [&]() -> Form& { return owned(mainMontageWindow()); }, Qt::Dialog,
         true, Kind::Normal, false},
        {"extra montage window", [&]() -> Form& { return owned(montageWindow(3)); }, Qt::Dialog,
         true, Kind::Normal, false},
        {"originating-image window", [&]() -> Form& { return owned(mainUsedWindow()); }, Qt::Dialog,
         true, Kind::Normal, false},
        {"extra originating-image window", [&]() -> Form& { return owned(usedWindow(2)); },
         Qt::Dialog, true, Kind::Normal, false},
        {"preferences", [&]() -> Form& { return owned(formPreferences()); }, Qt::Dialog, true,
         Kind::Normal, false},
        {"preview window", [&]() -> Form& { return owned(previewWindow()); }, Qt::Tool, false,
         Kind::Utility, false},
        {"status strip",
         [&]() -> Form& {
             dockStatusStrip();
             return statusStrip();
         },
         Qt::Tool, false, Kind::Utility, true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Form& f = c.show();
        ASSERT_TRUE(f.isVisible());
        const QWindow* w = f.windowHandle();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->type(), c.type);
        EXPECT_EQ(w->transientParent(), main.windowHandle());
        EXPECT_TRUE(f.isOwned());
        EXPECT_TRUE(f.leavesTaskbar());
        const Qt::WindowFlags flags = w->flags();
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.sizable);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.sizable);
        EXPECT_EQ(f.isFixedSize(), f.borderStyle() != Form::BorderStyle::Sizable &&
                                       f.borderStyle() != Form::BorderStyle::None);
        // Owned by the main window, out of the taskbar, at the program's place.
        EXPECT_EQ(f.windowRequest(),
                  (WindowRequest{c.kind, c.frameless, main.windowHandle(), true, true}));
    }
}

TEST_F(DesktopWindows, ModalWindowsAskToBeOrdinaryOwnedWindowsToo)
{
    // The about box and the printer chooser set Qt window flags of their own.
    FormMontage& main = formMontage();
    main.showModeless();
    for (Form* f : {static_cast<Form*>(&aboutBox()), static_cast<Form*>(&printerChooser())}) {
        SCOPED_TRACE(f->designName().toStdString());
        // Looked at while it is up.
        WindowRequest shown;
        onNextModal([&shown](Form& modal) { shown = modal.windowRequest(); });
        f->showModal(&main);
        EXPECT_EQ(shown, (WindowRequest{Kind::Normal, false, main.windowHandle(), true, true}));
    }
}

TEST_F(DesktopWindows, PreviewIsAFixedToolWindow)
{
    FormPreview& p = previewWindow();
    p.showModeless(&formMontage());
    EXPECT_EQ(p.borderStyle(), Form::BorderStyle::FixedToolWindow);
    EXPECT_TRUE(p.windowFlags() & Qt::WindowTitleHint);
    EXPECT_TRUE(p.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(p.windowFlags() & Qt::WindowMaximizeButtonHint);
    // 2610 x 2610 twips of client at 15 twips a pixel, neither smaller nor larger.
    EXPECT_EQ(p.size(), QSize(174, 174));
    EXPECT_EQ(p.minimumSize(), QSize(174, 174));
    EXPECT_EQ(p.maximumSize(), QSize(174, 174));
    p.resize(300, 300);
    EXPECT_EQ(p.size(), QSize(174, 174));
    // Unloaded and used again it is still fixed.
    p.unload();
    p.showModeless(&formMontage());
    EXPECT_EQ(p.maximumSize(), QSize(174, 174));
    EXPECT_EQ(p.windowHandle()->type(), Qt::Tool);
}

TEST_F(DesktopWindows, StripKeepsOutOfTheFocus)
{
    dockStatusStrip();
    const FormStatus& s = statusStrip();
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(s.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(s.testAttribute(Qt::WA_ShowWithoutActivating));
}

} // namespace
