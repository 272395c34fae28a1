/*
 * Turns the raw arguments into a file name, an increment and a resolution, and converts arguments
 * between bytes and text. argumentsFromArgv makes the strings parseCommandLine can work on. A byte
 * that is not valid UTF-8 becomes a lone low surrogate, which argumentBytes turns back into the
 * byte, so a file name in another encoding can still be used.
 */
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
    // Accepts "25", "-3", "2.5", "2." and ".5". Anything else after the letter, as in "/img",
    // makes the argument no switch, so it can still be a file name.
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
    // A switch given without a number comes out as a bare "/i".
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
    // Once a switch has been seen, arguments that are neither a switch nor its value are ignored.
    bool seenSwitch = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString attached;
        if (isIncrementSwitch(arg, &attached)) {
            seenSwitch = true;
            QString number = attached;
            // A bare "/i" takes the next argument unchecked, and the increment of i keeps it from
            // being parsed again.
            if (attached.isEmpty() && i + 1 < args.size())
                number = args[++i];
            // The first switch wins; a repeated one still uses up its value.
            if (!result.hasIncrement) {
                result.hasIncrement = true;
                result.incrementText = number;
            }
        } else if (isResolutionSwitch(arg)) {
            seenSwitch = true;
            QString text = arg;
            // 10 is the length of the word. "/RESOLUTION" has 11 characters and the word at index
            // 1, so 11 > 11 fails and the next argument is taken as the size; "RESOLUTION800x600"
            // gives 17 > 10.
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
    // A path with blanks typed without quotes arrives in pieces: "my" and "shot.jpg" become "my
    // shot.jpg".
    QString file = fileParts.join(u' ');
    // The length test keeps a single quote mark from counting as both ends.
    if (file.size() >= 2 && file.startsWith(u'"') && file.endsWith(u'"'))
        file = file.mid(1, file.size() - 2);
    result.file = file.trimmed();
    return result;
}

bool hasPictureEnding(const QString& name)
{
    // Four characters are compared, so "shot.JPG" passes and "shot.jpeg" does not.
    const QString tail = name.right(4).toLower();
    return tail == QLatin1String(".jpg") || tail == QLatin1String(".bmp") ||
           tail == QLatin1String(".gif");
}

namespace {

// Byte 0xE9 is kept as 0xDCE9. Only bytes from 0x80 up can fail to decode, hence the range in
// isKeptByte.
constexpr char16_t kKeptByteBase = 0xDC00;

bool isKeptByte(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

// Length of the well-formed UTF-8 sequence at bytes[i], 0 when there is none.
int utf8SequenceLength(const QByteArray& bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b = at(i);
    if (b < 0x80)
        return 1;
    int n = 0;
    char32_t cp = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 only values past
    // U+10FFFF, so neither is accepted as a lead byte.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (i + n > bytes.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        const unsigned char c = at(i + k);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    // Without this, the bytes ED B2 80 would decode to 0xDC80 and look like a kept byte.
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF)
        return 0;
    return n;
}

} // namespace

QString argumentText(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int n = utf8SequenceLength(bytes, i);
        if (n == 0) {
            out.append(
                QChar(static_cast<char16_t>(kKeptByteBase + static_cast<unsigned char>(bytes[i]))));
            // Moves on by one byte only, so a valid character right after a bad byte is still
            // found.
            ++i;
        } else {
            out.append(QString::fromUtf8(bytes.constData() + i, n));
            i += n;
        }
    }
    return out;
}

QByteArray argumentBytes(const QString& text)
{
    QByteArray out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate that closes a pair is part of a character, not a kept byte.
        if (!isKeptByte(text[i]) || (i > 0 && text[i - 1].isHighSurrogate()))
            continue;
        // Writes out the ordinary text since the last kept byte in one go, which keeps surrogate
        // pairs together.
        out += QStringView(text).mid(start, i - start).toUtf8();
        out += static_cast<char>(text[i].unicode() - kKeptByteBase);
        start = i + 1;
    }
    out += QStringView(text).mid(start).toUtf8();
    return out;
}

QStringList argumentsFromArgv(int argc, const char* const* argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << argumentText(QByteArray(argv[i]));
    return args;
}

// toUtf8 cannot encode a lone surrogate, so the two results differ as soon as the text holds a
// kept byte.
bool isNameableText(const QString& text)
{
    return argumentBytes(text) == text.toUtf8();
}

QString argumentDisplayText(const QString& text)
{
    // Restoring the bytes first lets the decoder show invalid ones as replacement characters
    // instead of lone surrogates.
    return QString::fromUtf8(argumentBytes(text));
}
