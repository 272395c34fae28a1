/*
 * Lets the user choose the default printer from the devices in the user profile. formLoad
 * refreshes that list, shows the current default and fills the list box; choosing a row builds the
 * new device entry in m_device, and OK writes it to the profile. An entry reads name,driver,port,
 * and its name is also the key under which the rest is stored. Both buttons unload the window, but
 * only OK saves.
 */
#include "output/pselect.h"

#include "platform/forms/eventhandler.h"
#include "platform/forms/fonts.h"
#include "platform/forms/windowslot.h"
#include "platform/system/printerdevice.h"
#include "platform/system/userprofile.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

const char* const kFontFamily = "MS Sans Serif";

// The key names of "Devices" come as one text of names ended by zero characters.
constexpr int kDeviceListBuffer = 4095;

// The slot is built on the first call. Static destruction comes after main has returned, so
// destroyPrinterChooser has to empty it while the application object still lives.
WindowSlot<Pselect>& slot()
{
    static WindowSlot<Pselect> s;
    return s;
}

} // namespace

Pselect& printerChooser()
{
    return slot().get();
}

bool printerChooserLoaded()
{
    return slot().isLoaded();
}

void destroyPrinterChooser()
{
    slot().destroy();
}

// The entry "Laser,winspool,LPT1:" gives "Current Printer:", a line break, then "Laser on LPT1:".
// The driver is left out. An entry with fewer than two commas shows only its name, and an empty
// one only the heading.
QString currentPrinterLabel(const QString& device)
{
    QString text = QStringLiteral("Current Printer:");
    if (device.isEmpty())
        return text;
    // name,driver,port; a value from elsewhere may lack the commas, so show what is there.
    text += QStringLiteral("\r\n") + device.section(u',', 0, 0);
    // Section 2 runs to the end of the text, so a port that itself contains commas is shown whole.
    if (device.count(u',') >= 2)
        text += QStringLiteral(" on ") + device.section(u',', 2);
    return text;
}

// Builds the controls at fixed twip positions and connects their handlers. No printer is read
// here; that is left to formLoad, so each load can show a fresh list.
Pselect::Pselect() : Form(QStringLiteral("Pselect"))
{
    setCaption(designCaption());
    setBorderStyle(BorderStyle::FixedDialog);
    setFont(designFont(QLatin1String(kFontFamily), 8.25, true));
    setClientSizeTwips(5370, 3600);
    moveTwips(1800, 2235);

    Lbl_Default = addControl(new QLabel(client()), QStringLiteral("Lbl_Default"));
    Lbl_Default->setTextFormat(Qt::PlainText); // printer names come from outside
    Lbl_Default->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label does not fill its background by itself; without this the white set in the palette
    // would not show.
    Lbl_Default->setAutoFillBackground(true);
    QPalette lp = Lbl_Default->palette();
    lp.setColor(QPalette::Window, Qt::white);
    lp.setColor(QPalette::WindowText, Qt::black);
    Lbl_Default->setPalette(lp);
    setDesignFont(Lbl_Default, QLatin1String(kFontFamily), 8.25, true);
    placeTwips(Lbl_Default, 120, 120, 5055, 735);

    Label1 = addControl(new QLabel(QStringLiteral("Current Devices"), client()),
                        QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    setDesignFont(Label1, QLatin1String(kFontFamily), 8.25, true);
    placeTwips(Label1, 120, 1080, 1695, 255);

    Lst_Devices = addControl(new QListWidget(client()), QStringLiteral("Lst_Devices"));
    Lst_Devices->setSelectionMode(QAbstractItemView::SingleSelection);
    setDesignFont(Lst_Devices, QLatin1String(kFontFamily), 8.25, true);
    placeTwips(Lst_Devices, 120, 1320, 5055, 1200);

    Cmd_Test =
        addControl(new QPushButton(QStringLiteral("&OK"), client()), QStringLiteral("Cmd_Test"));
    setDesignFont(Cmd_Test, QLatin1String(kFontFamily), 8.25, true);
    placeTwips(Cmd_Test, 1080, 2760, 1335, 375);
    Cmd_Exit = addControl(new QPushButton(QStringLiteral("&Cancel"), client()),
                          QStringLiteral("Cmd_Exit"));
    setDesignFont(Cmd_Exit, QLatin1String(kFontFamily), 8.25, true);
    placeTwips(Cmd_Exit, 2760, 2760, 1455, 375);
    setDefaultButton(Cmd_Test);
    setCancelButton(Cmd_Exit);

    // The signal follows the current row, not the mouse, so moving by keyboard and the
    // setCurrentRow call in formLoad reach the handler too. Row -1 means no current row and is
    // ignored.
    connect(Lst_Devices, &QListWidget::currentRowChanged, this,
            handlerSlot("Lst_Devices_Click", [this] {
                if (Lst_Devices->currentRow() >= 0)
                    Lst_Devices_Click();
            }));
    connect(Cmd_Test, &QPushButton::clicked, this,
            handlerSlot("Cmd_Test_Click", [this] { Cmd_Test_Click(); }));
    connect(Cmd_Exit, &QPushButton::clicked, this,
            handlerSlot("Cmd_Exit_Click", [this] { Cmd_Exit_Click(); }));
    finishDesign();
}

Pselect::~Pselect() = default;

QString Pselect::designCaption()
{
    return QStringLiteral("Printer Wizard");
}

// Emptying the list can change its current row, and the blocker keeps that from reaching the click
// handler. Clearing m_device matters as well: an old choice left there would be written by the
// next OK.
void Pselect::applyDesignState()
{
    const QSignalBlocker quiet(Lst_Devices);
    Lst_Devices->clear();
    m_device.clear();
    m_labelText.clear();
}

// m_labelText keeps the text with its carriage returns, while the label is given plain line feeds.
void Pselect::setDefaultLabel(const QString& text)
{
    m_labelText = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Lbl_Default->setText(shown);
}

void Pselect::formLoad()
{
    // The profile lists the printers the system knows now, not those of an earlier run.
    UserProfile::refreshDevices();
    const ProfileFile profile = UserProfile::file();

    const QString device = profile.readString(QLatin1String(UserProfile::kWindowsSection),
                                              QLatin1String(UserProfile::kDeviceKey), QString());
    // Only the name before the first comma can be compared with the list, whose rows are bare key
    // names.
    const QString current = device.section(u',', 0, 0);
    setDefaultLabel(currentPrinterLabel(device));

    const QString names =
        profile.readKeyNames(QLatin1String(UserProfile::kDevicesSection), kDeviceListBuffer).value;
    qsizetype pos = 0;
    // Splits the text at its zero characters. With "A", zero, "B", zero, the first pass takes A
    // and moves pos to 2, the second takes B and moves pos to 4, the end. An empty name, meaning
    // two zeros in a row, also stops the loop, and a last name without its zero is taken up to the
    // end of the text.
    while (pos < names.size() && names[pos] != QChar(0)) {
        qsizetype end = names.indexOf(QChar(0), pos);
        if (end < 0)
            end = names.size();
        const QString name = names.mid(pos, end - pos);
        Lst_Devices->addItem(name);
        // Making the row current also runs Lst_Devices_Click, so m_device already holds the
        // present default if the user just presses OK. A default that is not in the list selects
        // nothing here.
        if (!current.isEmpty() && name == current) // case counts
            Lst_Devices->setCurrentRow(Lst_Devices->count() - 1);
        pos = end + 1;
    }
}

// Joins the key and its stored value into a full entry: "Laser" with the value "winspool,LPT1:"
// becomes "Laser,winspool,LPT1:", the form currentPrinterLabel takes apart. Nothing is saved yet.
void Pselect::Lst_Devices_Click()
{
    const QListWidgetItem* item = Lst_Devices->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    const QString value = UserProfile::file().readString(
        QLatin1String(UserProfile::kDevicesSection), name, QString());
    m_device = name + u',' + value;
}

void Pselect::Cmd_Test_Click()
{
    // Nothing chosen writes nothing: an empty default would leave no printer at all.
    if (!m_device.isEmpty()) {
        UserProfile::file().write(QLatin1String(UserProfile::kWindowsSection),
                                  QLatin1String(UserProfile::kDeviceKey), m_device);
        // Comes after the write; called earlier, it would run while the profile still names the
        // old printer.
        printerDevice().trackDefault();
    }
    unload();
}

// Leaves without writing, so the default in the profile stays as it was whatever row was chosen.
void Pselect::Cmd_Exit_Click()
{
    unload();
}
