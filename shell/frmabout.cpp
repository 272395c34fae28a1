/*
 * Lays out the About box and, on request, starts the system information program that the registry
 * store points to. The constructor builds the controls with a placeholder version text, and
 * formLoad puts in the full caption and the real version. The System Info button leads to
 * StartSysInfo, which has GetKeyValue look for a program path first and a folder second, and shows
 * a message when no program was started. One window slot holds the box for both aboutBox and
 * destroyAboutBox.
 */
#include "shell/frmabout.h"

#include "platform/forms/eventhandler.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/windowslot.h"
#include "platform/system/configfolder.h"
#include "platform/system/registrystore.h"
#include "platform/system/shell.h"
#include "shell/formmontage.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("Quorvix");
const QString kInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
constexpr int kValueBuffer = 1024;

// The slot is local to the function, so it is constructed at the first call and does not depend on
// the order in which globals of different source files are initialised.
WindowSlot<frmAbout>& aboutSlot()
{
    static WindowSlot<frmAbout> slot;
    return slot;
}

// Word wrap lets a long text fill the fixed rectangle the caller places the label in, and plain
// text format keeps characters such as "<" from being read as markup.
QLabel* label(QWidget* parent, const QString& name, const QString& text, frmAbout& box)
{
    auto* l = box.addControl(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    setDesignFont(l, QStringLiteral("MS Sans Serif"), 8.25);
    return l;
}

// A separator is a bare frame filled with one colour. Without the automatic background fill a
// child widget would not paint its own Window colour and the line would stay invisible.
QFrame* line(QWidget* parent, const QString& name, const QColor& colour, frmAbout& box)
{
    auto* f = box.addControl(new QFrame(parent), name);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, colour);
    f->setPalette(pal);
    return f;
}

} // namespace

ProgramVersion programVersion()
{
    return ProgramVersion{QV_VERSION_MAJOR, QV_VERSION_MINOR, QV_VERSION_PATCH};
}

QString versionText(const ProgramVersion& v)
{
    return QStringLiteral("Version %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

frmAbout::frmAbout() : Form(QStringLiteral("frmAbout"))
{
    setCaption(designCaption());
    setBorderStyle(BorderStyle::FixedDialog);
    // A title and a close button only: no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    setClientSizeTwips(5730, 3870);
    moveTwips(2340, 1935);
    QWidget* area = client();

    picIcon =
        addControl(new PictureBox(area, PictureBox::SizeMode::AutoSize), QStringLiteral("picIcon"));
    picIcon->move(Form::twipsToPixelsX(240), Form::twipsToPixelsY(240));
    // The icon's transparent parts show the box's own background.
    QImage icon(32, 32, QImage::Format_RGB32);
    // A new QImage has undefined pixels and this format stores no alpha, so the background has to
    // be laid down before the icon is blended over it.
    icon.fill(palette().color(QPalette::Window));
    {
        // The inner scope ends the painter before the image is handed to the picture box; an image
        // should not be passed on while a painter is still active on it.
        QPainter p(&icon);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(icon.rect(), QImage(QStringLiteral(":/quorvix.png")));
    }
    picIcon->setPicture(icon);

    lblTitle = label(area, QStringLiteral("lblTitle"), kTitle, *this);
    setDesignFont(lblTitle, QStringLiteral("MS Sans Serif"), 12, true);
    lblTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(lblTitle, 1050, 240, 3885, 480);

    lblVersion = label(area, QStringLiteral("lblVersion"), QStringLiteral("Version"), *this);
    placeTwips(lblVersion, 1050, 780, 3885, 225);

    lblDescription =
        label(area, QStringLiteral("lblDescription"),
              QStringLiteral("Veltmark program to combine a number of pictures and present a "
                             "single well exposed picture.   ") +
                  FormMontage::contactAddress(),
              *this);
    lblDescription->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(lblDescription, 1050, 1125, 3885, 1170);

    Line1Grey = line(area, QStringLiteral("Line1(0)"), QColor(128, 128, 128), *this);
    placeTwips(Line1Grey, 105, 2445, 5520, 15);
    Line1White = line(area, QStringLiteral("Line1(1)"), Qt::white, *this);
    // The white line starts where the grey one ends, at 2445 + 15 = 2460 twips, so the two touch
    // and read as one etched groove.
    placeTwips(Line1White, 105, 2460, 5520, 30);

    lblDisclaimer = label(area, QStringLiteral("lblDisclaimer"),
                          QStringLiteral("Quorvix is given as it is, without any warranty. You "
                                         "use it at your own risk; keep copies of your pictures."),
                          *this);
    placeTwips(lblDisclaimer, 255, 2625, 3870, 825);

    cmdOK = addControl(new QPushButton(QStringLiteral("OK"), area), QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 4245, 2625, 1260, 345);
    cmdSysInfo = addControl(new QPushButton(QStringLiteral("&System Info..."), area),
                            QStringLiteral("cmdSysInfo"));
    placeTwips(cmdSysInfo, 4260, 3075, 1245, 345);
    setDefaultButton(cmdOK);
    setCancelButton(cmdOK);
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this,
            handlerSlot("cmdOK_Click", [this] { cmdOK_Click(); }));
    connect(cmdSysInfo, &QPushButton::clicked, this,
            handlerSlot("cmdSysInfo_Click", [this] { cmdSysInfo_Click(); }));
    finishDesign();
}

frmAbout::~frmAbout() = default;

QString frmAbout::designCaption()
{
    return QStringLiteral("About");
}

void frmAbout::formLoad()
{
    // Replaces the bare design caption, giving "About Quorvix".
    setCaption(QStringLiteral("About ") + kTitle);
    lblVersion->setText(versionText(programVersion()));
}

void frmAbout::cmdOK_Click()
{
    unload();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    // Started as a program, never through a shell; a path that cannot start gives the same
    // message as one that is not registered.
    QString path;
    bool started = false;
    // The second key is consulted only when this value cannot be read. A path that was read but
    // does not start goes straight to the message.
    if (GetKeyValue(RegistryStore::LocalMachine, kInfoKey, QStringLiteral("PATH"), path)) {
        started = startProgram(path);
    } else if (GetKeyValue(RegistryStore::LocalMachine, kInfoLocationKey, QStringLiteral("MSINFO"),
                           path)) {
        // This value is a folder, so the program's name is appended: "C:/Tools" gives
        // "C:/Tools/MSINFO32.EXE". The check that follows keeps a missing file or a directory from
        // being started.
        const QString program = path + QStringLiteral("/MSINFO32.EXE");
        if (QFileInfo(program).isFile())
            started = startProgram(program);
    }
    if (!started)
        msgBox(QStringLiteral("System Information Is Unavailable At This Time"), vbOKOnly, kTitle);
}

bool frmAbout::GetKeyValue(std::uint32_t keyRoot, const QString& keyName, const QString& subKeyRef,
                           QString& keyVal) const
{
    const RegistryStore store(configFolder());
    const auto root = static_cast<RegistryStore::Root>(keyRoot);
    RegistryStore::Value value;
    // The value is queried only if the key opened. Either failure empties keyVal, so a caller
    // never sees text left from an earlier lookup.
    if (store.openKey(root, keyName) != RegistryStore::Success ||
        store.queryValue(root, keyName, subKeyRef, &value, kValueBuffer) !=
            RegistryStore::Success) {
        keyVal.clear();
        return false;
    }
    QByteArray data = value.data;
    // Drops one trailing zero byte, the terminator of a stored string. It runs before the type is
    // looked at, so it shortens a number with a zero last byte too. The empty test must come first
    // because back() needs at least one byte.
    if (!data.isEmpty() && data.back() == '\0')
        data.chop(1);
    if (value.type == RegistryStore::RegSz) {
        keyVal = QString::fromUtf8(data);
    } else if (value.type == RegistryStore::RegDword) {
        QString hex = QStringLiteral("&h");
        // Walks from the last byte to the first, two digits each. The bytes 2C 01 00 00 have
        // already lost their last zero, so they give "&h00012C"; the prefix stays in lower case.
        // The unsigned cast keeps bytes from 80 upward from turning negative where char is signed.
        for (qsizetype i = data.size() - 1; i >= 0; --i)
            hex += QStringLiteral("%1")
                       .arg(static_cast<unsigned char>(data[i]), 2, 16, QLatin1Char('0'))
                       .toUpper();
        keyVal = hex;
    }
    return true;
}

frmAbout& aboutBox()
{
    return aboutSlot().get();
}

// References obtained from aboutBox must not be used after this call.
void destroyAboutBox()
{
    aboutSlot().destroy();
}
