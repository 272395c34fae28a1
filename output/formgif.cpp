#include "output/formgif.h"

#include "output/gif.h"
#include "platform/forms/doevents.h"
#include "platform/forms/eventhandler.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/pointer.h"
#include "platform/forms/screeninfo.h"
#include "platform/runtime/stage.h"

#include <QCheckBox>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace {

constexpr std::int32_t kStripBack = 0xC0C0C0;
constexpr QRgb kBarBlue = qRgb(0, 0, 255);
constexpr int kStripBorder = 2;

// Brings the pointer back however the save ends.
struct PointerBack
{
    ~PointerBack() { setPointer(Pointer::Default); }
};

} // namespace

FormGIF::FormGIF(Form& source, QString target)
    : Form(QStringLiteral("FormGIF")), m_source(&source), m_target(std::move(target))
{
    setBorderStyle(BorderStyle::None);
    // No title bar and no taskbar entry of its own.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setClientSizeTwips(kStripWidthTwips, kStripHeightTwips);
    const ScreenInfo& screen = screenInfo();
    moveTwips((screen.widthTwips() - widthTwips()) / 2, (screen.heightTwips() - heightTwips()) / 2);

    Picture2Frame = new QFrame(client());
    Picture2Frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture2Frame->setLineWidth(kStripBorder);
    placeTwips(Picture2Frame, 0, 0, kStripWidthTwips, kStripHeightTwips);
    Picture2 = addControl(new PictureBox(Picture2Frame, PictureBox::SizeMode::Fixed),
                          QStringLiteral("Picture2"));
    Picture2->setGeometry(kStripBorder, kStripBorder, Picture2Frame->width() - 2 * kStripBorder,
                          Picture2Frame->height() - 2 * kStripBorder);
    Picture2->setBackColor(kStripBack);
    Picture2->cls();

    // Both lie below the client area, where nobody can reach them.
    Check1 = addControl(new QCheckBox(QStringLiteral("Save transparent"), client()),
                        QStringLiteral("Check1"));
    placeTwips(Check1, 120, 3900, 2415, 255);
    Command1 = addControl(new QPushButton(QStringLiteral("Command1"), client()),
                          QStringLiteral("Command1"));
    placeTwips(Command1, 2700, 3840, 1275, 375);

    // Shown means active here: the save starts as soon as the modal show has put the window
    // up, whatever the window manager does about focus.
    connect(this, &Form::shown, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { runEventHandler("Form_Activate", [this] { Form_Activate(); }); },
            Qt::QueuedConnection);
    });
    finishDesign();
}

FormGIF::~FormGIF() = default;

int FormGIF::barWidthFor(int percents, double stripWidthTwips)
{
    return static_cast<int>(std::nearbyint(percents * stripWidthTwips / 100.0));
}

void FormGIF::Form_Activate()
{
    if (m_activated || !isVisible())
        return;
    m_activated = true;
    {
        const PointerBack pointerBack;
        setPointer(Pointer::Hourglass);
        try {
            Command1_Click();
        } catch (const ProgramEnding&) {
            hide();
            throw;
        } catch (const VbError& e) {
            m_failure = e;
        } catch (const std::exception& e) {
            m_failure = asVbError(e);
        }
    }
    if (m_saved) {
        try {
            msgBox(QStringLiteral("256 color (half color palette)  '") + m_target +
                       QStringLiteral("'  GIF file created."),
                   vbOKOnly | vbInformation, QStringLiteral("Quorvix"));
        } catch (const ProgramEnding&) {
            hide();
            throw;
        }
    }
    unload();
    hide(); // also when it was shown without being loaded: the modal show ends here
}

void FormGIF::Command1_Click()
{
    if (!m_source)
        throw VbError(kErrInvalidCall);
    const auto* box = m_source->controlAs<PictureBox>(QStringLiteral("PictureFile"));
    if (!box)
        throw VbError(kErrInvalidCall);
    // A copy taken before the first yield: whatever runs during the save, this picture and
    // this path are what gets written.
    const QImage picture = box->image();
    const bool useTrans = Check1->isChecked();
    const std::int32_t transColor = box->point(0, 0);

    cGif = std::make_unique<GIF>();
    connect(cGif.get(), &GIF::Progress, this, [this](int p) { cGif_Progress(p); });
    cGif->setYield([] { doEvents(); });
    const bool ok = cGif->SaveGIF(picture, m_target, useTrans, transColor);
    const int number = cGif->errorNumber();
    cGif.reset();
    if (!ok)
        throw VbError(number != 0 ? number : kErrPathFileAccess);
    m_saved = true;
}

void FormGIF::cGif_Progress(int Percents)
{
    m_barTwips = barWidthFor(Percents, kStripWidthTwips);
    // Measured on the strip's outer width and drawn inside its border, so 100 % fills it.
    const int right = twipsToPixelsX(m_barTwips);
    QImage& img = Picture2->image();
    QPainter painter(&img);
    painter.fillRect(QRect(0, 0, right, img.height()), QColor(kBarBlue));
    painter.end();
    Picture2->refresh();
}
