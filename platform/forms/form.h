#pragma once

#include "platform/forms/checkmodel.h"
#include "platform/forms/windowrequest.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMenuBar;
class QPushButton;

// Outer position and size of a window in twips, as the original measures windows.
struct TwipsRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// Why a window is asked to close (the original's unload modes).
enum UnloadMode : int {
    vbFormControlMenu = 0, // the window's close button
    vbFormCode = 1,        // the program unloads it
    vbAppWindows = 2,      // the session ends
    vbAppTaskManager = 3,
    vbFormOwner = 5,
};

// Base of every window of the program.
//
// A window is built in its constructor in its design state: controls created as children of
// client(), each registered with addControl() under its design name, placed by absolute
// geometry (placeTwips) with an explicit font; menus on menuBar(); check marks in checks().
// The constructor ends with finishDesign(), which remembers that state so
// resetToDesignState() can bring it back after an unload without deleting the object (a
// handler of the window may still be on the stack). What the snapshot does not cover (a
// picture, shapes, texts of own widgets) goes into an applyDesignState() override.
//
// The raw caption is kept as a string and is what the program compares; the title bar shows
// it escaped.
class Form : public QWidget
{
    Q_OBJECT
public:
    // The original's border styles. Fixed ones cannot be sized or maximised by the user.
    enum class BorderStyle { Sizable, FixedSingle, FixedDialog, FixedToolWindow, None };

    explicit Form(const QString& designName, QWidget* parent = nullptr);
    ~Form() override;

    const QString& designName() const { return m_designName; }

    // Caption: the raw text.
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Life cycle, normally driven by a WindowSlot.
    bool isLoaded() const { return m_loaded; }
    // Runs the Load handler once; does nothing when already loaded.
    void load();
    // Runs QueryUnload and Unload (either may cancel: false), then hides the window and
    // resets it to its design state. True when the window is no longer loaded.
    bool unload(int unloadMode = vbFormCode);
    void resetToDesignState();

    // Event handlers in the original's terms; no exception may leave them.
    virtual void formLoad() {}
    virtual void formQueryUnload(int& cancel, int unloadMode)
    {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void formUnload(int& cancel) { (void)cancel; }
    // Runs when focus moves to this window from another window of the program; not when
    // it returns from a dialog or from another program.
    virtual void formActivate() {}

    // Showing. An owner keeps the window above it (a transient window, not a Qt parent: the
    // slot owns the object). A modal show returns when the window is hidden or unloaded; it
    // is a yield, so it throws ProgramEnding when the main window closed meanwhile.
    void showModeless(Form* owner = nullptr);
    void showModal(Form* owner = nullptr);
    // Once shown with an owner a window is owned, as on the original platform: it stays above
    // its owner, minimises with it and is not in the taskbar.
    bool isOwned() const { return m_owned; }
    bool leavesTaskbar() const { return m_owned; }
    // The Qt window type and hints of every form, from its border and whether it is owned.
    // Owned windows are dialog or tool windows for Qt: only those carry a transient parent on
    // X11. The window manager is told they are ordinary or tool windows (windowRequest()).
    static Qt::WindowFlags windowFlagsFor(BorderStyle border, bool owned);
    // What the form asked the window system for at its latest show.
    const WindowRequest& windowRequest() const { return m_windowRequest; }
    // Hints a window adds to those (the status strip never takes the focus). A form that
    // calls setWindowFlags itself keeps its own flags and gets only the transient parent.
    void setExtraWindowFlags(Qt::WindowFlags flags);
    // Test seam for modal windows: instead of waiting, the hook is called with the window
    // shown; the show returns after the hook.
    using ModalHook = std::function<void(Form&)>;
    static void setModalHook(ModalHook hook);

    // The button that Enter presses (the original's Default) and the one Escape presses
    // (Cancel), when the key is not taken by the control that has the focus.
    void setDefaultButton(QPushButton* button);
    void setCancelButton(QPushButton* button);

    // Window state in the original's terms: 0 normal, 1 minimised, 2 maximised.
    int windowStateVb() const;
    void setWindowStateVb(int state);

    // Outer geometry in twips, through one helper that also records the request. No window
    // gets larger than the original platform's maximum tracking size, the screen plus 12
    // pixels each way: a larger request is clamped, and the size reads back clamped.
    BorderStyle borderStyle() const { return m_border; }
    void setBorderStyle(BorderStyle style);
    bool isFixedSize() const;
    static double maximumWidthTwips();
    static double maximumHeightTwips();
    // The frame around the client widget in pixels: the window manager's once it has framed
    // a window of this kind, until then the estimate from the window metrics.
    QMargins frameMarginsPixels() const;
    void setOuterGeometryTwips(double left, double top, double width, double height);
    void moveTwips(double left, double top);
    void resizeTwips(double width, double height);
    // The client area (below the menu bar) in twips; outer size follows from the metrics.
    void setClientSizeTwips(double width, double height);
    // The window's left, top, width and height as the program sees them: the last request,
    // or where the user has since moved or sized the window.
    double leftTwips() const { return m_geometry.left; }
    double topTwips() const { return m_geometry.top; }
    double widthTwips() const { return m_geometry.width; }
    double heightTwips() const { return m_geometry.height; }
    TwipsRect geometryTwips() const { return m_geometry; }
    // What the program last asked for, after the size limit (window managers may place
    // windows elsewhere, so tests read this).
    TwipsRect requestedGeometryTwips() const { return m_requested; }
    int requestCount() const { return m_requestCount; }

    // Client area in pixels (the original's ScaleWidth / ScaleHeight).
    int scaleWidth() const;
    int scaleHeight() const;

    // Controls.
    QWidget* client() const { return m_client; }
    QMenuBar* menuBar();
    bool hasVisibleMenuBar() const;
    CheckModel& checks() { return m_checks; }
    const CheckModel& checks() const { return m_checks; }

    template <class W> W* addControl(W* control, const QString& name)
    {
        registerControl(control, name);
        return control;
    }
    // The registered controls in design order, inner containers' controls included.
    const QList<QWidget*>& controls() const { return m_controls; }
    QWidget* control(const QString& name) const;
    template <class W> W* controlAs(const QString& name) const
    {
        return qobject_cast<W*>(control(name));
    }

    // Twips <-> pixels with the screen's twips per pixel.
    static int twipsToPixelsX(double twips);
    static int twipsToPixelsY(double twips);
    static double pixelsToTwipsX(double pixels);
    static double pixelsToTwipsY(double pixels);
    // A control at its design position and size in twips, relative to its container.
    static void placeTwips(QWidget* control, double left, double top, double width, double height);

signals:
    void shown();
    void hidden();

protected:
    void finishDesign();
    virtual void applyDesignState() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void setVisible(bool visible) override;

private:
    struct ControlSnapshot;
    struct ActionSnapshot;

    void registerControl(QWidget* control, const QString& name);
    void layoutClient();
    // The height the visible menu bar takes above the client area; 0 without one.
    int menuBarHeight() const;
    int borderPixels() const;
    int frameKind() const;
    bool frameKnown() const;
    void learnFrameBeforeMap();
    void applyWindowFlags();
    WindowRequest currentWindowRequest() const;
    void applyOuterGeometry();
    void followPlatformGeometry();
    void updateTitle();

    QString m_designName;
    QString m_caption;
    bool m_loaded = false;
    bool m_applyingGeometry = false;
    bool m_applyingFlags = false;
    bool m_flagsApplied = false;
    BorderStyle m_border = BorderStyle::Sizable;
    bool m_owned = false;
    WindowRequest m_windowRequest;
    Qt::WindowFlags m_extraFlags;
    Qt::WindowFlags m_appliedFlags;
    QMargins m_appliedFrame;
    // The geometry is the program's request, not yet taken over by the user or the window
    // manager: a frame that turns up only now is fitted around it.
    bool m_placedByProgram = false;
    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QPointer<QPushButton> m_defaultButton;
    QPointer<QPushButton> m_cancelButton;
    CheckModel m_checks;
    QList<QWidget*> m_controls;
    TwipsRect m_geometry;
    TwipsRect m_requested;
    int m_requestCount = 0;

    // The design state.
    bool m_designDone = false;
    QString m_designCaption;
    TwipsRect m_designGeometry;
    QFont m_designFont;
    BorderStyle m_designBorder = BorderStyle::Sizable;
    std::vector<ControlSnapshot> m_designControls;
    std::vector<ActionSnapshot> m_designActions;
    QHash<QString, bool> m_designChecks;
};
