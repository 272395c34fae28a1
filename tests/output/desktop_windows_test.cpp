// Every window of the program on a desktop: the main window owns the others, which take the
// window type that keeps them above it, with the title-bar buttons of their border.
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formpreview.h"
#include "output/formused.h"
#include "output/offsetmarkers.h"
#include "shell/formstatus.h"
#include "tests/output/windowsfixture.h"

#include <QWindow>

namespace {

class DesktopWindows : public WindowsTest
{
};

struct KindCase
{
    const char* name;
    std::function<Form&()> show; // shows the window as the program does
    Qt::WindowType type;
    bool sizable;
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

    // Shows a window owned by the main window, as the runs and commands do.
    const auto owned = [&main](Form& f) -> Form& {
        f.showModeless(&main);
        return f;
    };
    const KindCase cases[] = {
        {"source window", [&]() -> Form& { return showPicture(1); }, Qt::Dialog, true},
        {"extra source window", [&]() -> Form& { return showPicture(30); }, Qt::Dialog, true},
        {"main montage window", [&]() -> Form& { return owned(mainMontageWindow()); }, Qt::Dialog,
         true},
        {"extra montage window", [&]() -> Form& { return owned(montageWindow(3)); }, Qt::Dialog,
         true},
        {"originating-image window", [&]() -> Form& { return owned(mainUsedWindow()); }, Qt::Dialog,
         true},
        {"extra originating-image window", [&]() -> Form& { return owned(usedWindow(2)); },
         Qt::Dialog, true},
        {"preview window", [&]() -> Form& { return owned(previewWindow()); }, Qt::Tool, false},
        {"status strip",
         [&]() -> Form& {
             dockStatusStrip();
             return statusStrip();
         },
         Qt::Tool, false},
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
