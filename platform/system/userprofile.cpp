#include "platform/system/userprofile.h"

#include "platform/system/atomicfile.h"
#include "platform/system/configfolder.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>

namespace UserProfile {

namespace {

std::function<QList<Printer>()>& injectedPrinters()
{
    static std::function<QList<Printer>()> provider;
    return provider;
}

// Commas part a Devices value into driver and port, so none may come from outside.
QString withoutCommas(QString text)
{
    text.replace(u',', u' ');
    text.remove(u'\r');
    text.remove(u'\n');
    return text.trimmed();
}

bool usableKeyName(const QString& name)
{
    const QString t = name.trimmed();
    return !t.isEmpty() && t == name && !name.contains(u'=') && !name.contains(u'\r') &&
           !name.contains(u'\n') && !name.contains(QChar(0)) && !name.startsWith(u'[') &&
           !name.startsWith(u';');
}

} // namespace

QString path()
{
    return QDir(configFolder()).filePath(QStringLiteral("userprofile.ini"));
}

ProfileFile file()
{
    return ProfileFile(path());
}

QList<Printer> systemPrinters()
{
    if (injectedPrinters())
        return injectedPrinters()();
    QList<Printer> list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        const QString driver = withoutCommas(info.makeAndModel());
        const QString location = withoutCommas(info.location());
        list.append(Printer{info.printerName(), driver.isEmpty() ? QStringLiteral("CUPS") : driver,
                            location.isEmpty() ? QStringLiteral("CUPS") : location});
    }
    list.append(Printer{QLatin1String(kPdfPrinterName), QLatin1String(kPdfPrinterDriver),
                        QLatin1String(kPdfPrinterPort)});
    return list;
}

void setSystemPrintersForTests(std::function<QList<Printer>()> provider)
{
    injectedPrinters() = std::move(provider);
}

bool refreshDevices()
{
    const QString windows = QLatin1String(kWindowsSection);
    const QString device = QLatin1String(kDeviceKey);
    QByteArray content;
    {
        QFile f(path());
        if (f.exists()) {
            // A profile that exists but cannot be read keeps its default printer on disk.
            if (!f.open(QIODevice::ReadOnly))
                return false;
            content = f.readAll();
        }
    }
    // The section is rebuilt whole, so a printer that has gone is no longer listed.
    // A line end cannot be a value, so it tells a missing key from an empty one.
    const QString missing = QStringLiteral("\n");
    const QString current = ProfileFile::readFrom(content, windows, device, missing, 32767).value;
    QByteArray fresh;
    if (current != missing)
        fresh = ProfileFile::writeInto(fresh, windows, device, current);
    for (const Printer& p : systemPrinters()) {
        if (!usableKeyName(p.name))
            continue;
        fresh = ProfileFile::writeInto(fresh, QLatin1String(kDevicesSection), p.name,
                                       withoutCommas(p.driver) + u',' + withoutCommas(p.port));
    }
    if (fresh == content)
        return true;
    return writeFileAtomically(path(), fresh);
}

QString defaultPrinterName()
{
    const QString device =
        file().readString(QLatin1String(kWindowsSection), QLatin1String(kDeviceKey), QString());
    return device.section(u',', 0, 0);
}

} // namespace UserProfile
