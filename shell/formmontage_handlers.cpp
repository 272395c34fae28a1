// The main window's own handlers: loading, activation, closing, the background, browsing,
// the method and ignore marks, the two boxes, help and contact.
#include "shell/formmontage.h"

#include "platform/forms/commondialog.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/screeninfo.h"
#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"
#include "platform/system/help.h"
#include "platform/system/shell.h"
#include "shell/mainmodule.h"
#include "shell/programend.h"
#include "shell/settingsfile.h"
#include "shell/settingskeys.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

// Answers the main window's events and simple menu commands, mostly by changing a control or check
// mark and handing over to a larger operation. Loading paints the tiled background first and then
// loads the series if the stored setting is not zero. Activation and browsing lead to the same
// mnuLoad_Click, which takes the place of separate loading code in each. Closing shuts the help
// before it ends the program.
void FormMontage::formLoad()
{
    makeBackground();
    if (SettingsFile().readNumber(QLatin1String(SettingsKeys::kLoadImages)) != 0)
        mnuLoad_Click();
}

void FormMontage::formActivate()
{
    MainModule& mm = mainModule();
    if (!mm.loadOnActivate)
        return;
    // The flag is cleared before the load starts, so an activation that arrives during the load
    // returns at the check above instead of starting a second one.
    mm.loadOnActivate = false;
    mnuLoad_Click();
}

void FormMontage::formQueryUnload(int& cancel, int unloadMode)
{
    (void)unloadMode;
    cancel = 0; // closing is never refused
    closeHelp();
    endProgram();
}

void FormMontage::makeBackground()
{
    const QPixmap tile = Image1->pixmap();
    // The tile size is fixed in twips and the picture is stretched to it. At 15 twips per pixel a
    // tile is 120 by 100 pixels. Both values must stay above zero, since they are the steps of the
    // loops below.
    const int w = twipsToPixelsX(1800);
    const int h = twipsToPixelsY(1500);
    const ScreenInfo& screen = screenInfo();
    const int screenW = static_cast<int>(screen.widthTwips() / screen.twipsPerPixelX);
    const int screenH = static_cast<int>(screen.heightTwips() / screen.twipsPerPixelY);

    // The whole screen is covered from the client area's top-left corner, so a window
    // that grows later still shows the tiles.
    QPixmap background(std::max(1, screenW), std::max(1, screenH));
    // A new QPixmap has undefined content, so it is filled before anything is drawn.
    background.fill(Qt::black);
    QPainter painter(&background);
    int rows = 0;
    int columns = 0;
    // Tiles that cross the right or bottom edge are cut off but still counted. A screen of 1920 by
    // 1080 with tiles of 120 by 100 gives 16 columns and 11 rows, the last row showing 80 pixels.
    for (int y = 0; y < screenH; y += h) {
        ++rows;
        // Restarting the count in each row leaves the number of tiles across, not the total.
        columns = 0;
        for (int x = 0; x < screenW; x += w) {
            ++columns;
            painter.drawPixmap(QRect(x, y, w, h), tile);
        }
    }
    // Painting must be finished before the pixmap is copied into the brush.
    painter.end();
    m_tileColumns = columns;
    m_tileRows = rows;

    QPalette pal = client()->palette();
    pal.setBrush(QPalette::Window, QBrush(background));
    client()->setPalette(pal);
    // Without this, Qt may not fill a child widget with its palette's Window brush, and the tiles
    // would not appear.
    client()->setAutoFillBackground(true);
}

void FormMontage::CommandBrowse_Click()
{
    // The stage decides what happens to an error: one raised while the dialog is being prepared is
    // reported, one raised from 9300 on is dropped.
    int stage = 9000;
    try {
        CommonDialog& cd = *CommonDialog1;
        cd.setFilter(QStringLiteral(
            "Picture files  (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|All files  (*.*)|*.*|"));
        cd.setFileName(textFileName->text());
        cd.setInitDir(textFileName->text());

        stage = 9300;
        cd.setFlags(cdlOFNHideReadOnly);
        cd.showOpen(this);
        // Cancel leaves showOpen by an exception, so this line is skipped and the box keeps its
        // old name. mnuLoad_Click takes no argument; the choice is handed on through the box.
        textFileName->setText(cd.fileName());
        mnuLoad_Click();
    } catch (const VbError& e) {
        if (stage == 9300)
            return; // Cancel, or the load it started: nothing to report here
        showGenericError(e.number(), e.description(), stage, QStringLiteral("commandBrowse"));
    } catch (const std::bad_alloc&) {
        if (stage != 9300)
            showGenericError(kErrOutOfMemory, vbErrorDescription(kErrOutOfMemory), stage,
                             QStringLiteral("commandBrowse"));
    }
}

void FormMontage::mnuOpen_Click()
{
    CommandBrowse_Click();
}

void FormMontage::mnuMakeMontage_Click()
{
    CommandGo_Click();
}

void FormMontage::mnuExit_Click()
{
    unloadFormMontage();
}

void FormMontage::mnusimpleCol_Click(int index)
{
    // Clearing all seven marks first keeps the methods exclusive. Choosing the method that is
    // already checked leaves it checked.
    for (int k = 0; k < 7; ++k)
        setMethodChecked(k, false);
    setMethodChecked(index, true);
}

void FormMontage::mnuignoreImage_Click(int index)
{
    // Each mark toggles on its own, so several pictures can be ignored at once. Index 0 stands for
    // picture 1.
    setIgnoreChecked(index, !isIgnoreChecked(index));
}

void FormMontage::textFileName_Change()
{
    // The marks go by position in the series, so they would hit unrelated pictures once another
    // first file is named.
    for (int k = 0; k < 10; ++k)
        setIgnoreChecked(k, false);
}

void FormMontage::TextIncrement_GotFocus()
{
    // With the whole text selected, typing replaces the old increment.
    TextIncrement->setSelection(0, static_cast<int>(TextIncrement->text().size()));
}

void FormMontage::mnuHelp_Click()
{
    // The file name is appended directly, so appFolder has to end with a separator.
    showHelpIndex(mainModule().appFolder + QStringLiteral("quorvix.html"));
}

QString FormMontage::contactAddress()
{
    return QStringLiteral("https://www.veltmark.example/");
}

void FormMontage::mnuContact_Click()
{
    shellOpen(contactAddress());
}
