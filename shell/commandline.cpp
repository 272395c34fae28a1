#include "shell/commandline.h"

#include <QRegularExpression>

namespace {

enum class Kind { Plain, Increment, Resolution };

// "/i", "-i", "/I25", "-i2.5": a number attached, or nothing.
bool isIncrementSwitch(const QString& arg, QString* attached)
{
    if (arg.size() < 2 || (arg[0] != u'/' && arg[0] != u'-') || arg[1].toLower() != u'i')
        return false;
    const QString rest = arg.mid(2);
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!rest.isEmpty() && !number.match(rest).hasMatch())
        return false;
    *attached = rest;
    return true;
}

// The bare word counts whatever follows it; with "/" or "-" in front only the switch proper
// does ("/RESOLUTION", "-resolution800x600"), so an absolute path such as
// "/resolutions/shot1.jpg" stays a file name.
bool isResolutionSwitch(const QString& arg)
{
    if (!arg.startsWith(u'/') && !arg.startsWith(u'-'))
        return arg.startsWith(QLatin1String("RESOLUTION"), Qt::CaseInsensitive);
    static const QRegularExpression proper(QStringLiteral(R"(^RESOLUTION(\d+X\d+)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return proper.match(QStringView(arg).mid(1)).hasMatch();
}

} // namespace

QString CommandLine::switchesText() const
{
    QStringList parts;
    if (hasIncrement)
        parts << QStringLiteral("/i") + incrementText;
    if (!resolution.isEmpty())
        parts << resolution;
    return parts.join(u' ');
}

CommandLine parseCommandLine(const QStringList& args)
{
    CommandLine result;
    QStringList fileParts;
    bool seenSwitch = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString attached;
        if (isIncrementSwitch(arg, &attached)) {
            seenSwitch = true;
            QString number = attached;
            if (attached.isEmpty() && i + 1 < args.size())
                number = args[++i];
            if (!result.hasIncrement) {
                result.hasIncrement = true;
                result.incrementText = number;
            }
        } else if (isResolutionSwitch(arg)) {
            seenSwitch = true;
            QString text = arg;
            const bool sizeAttached =
                arg.size() > arg.indexOf(QLatin1String("RESOLUTION"), 0, Qt::CaseInsensitive) + 10;
            if (!sizeAttached && i + 1 < args.size())
                text += u' ' + args[++i];
            if (result.resolution.isEmpty())
                result.resolution = text;
        } else if (!seenSwitch) {
            fileParts << arg;
        }
    }
    QString file = fileParts.join(u' ');
    if (file.size() >= 2 && file.startsWith(u'"') && file.endsWith(u'"'))
        file = file.mid(1, file.size() - 2);
    result.file = file.trimmed();
    return result;
}

bool hasPictureEnding(const QString& name)
{
    const QString tail = name.right(4).toLower();
    return tail == QLatin1String(".jpg") || tail == QLatin1String(".bmp") ||
           tail == QLatin1String(".gif");
}
