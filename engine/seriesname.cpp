/*
 * Turns the typed name of a first picture into a numbered series and finds how many pictures
 * follow on. A name is first completed with folder and ending, then cut into head, digits and
 * tail, and each later name is rebuilt from those parts and a base number. seriesLength runs the
 * cut, the base and the rebuilding in turn, and turns their failures into an outcome or a picture
 * count. File access comes in through the caller's canLoad, and no state is kept between calls.
 */
#include "engine/seriesname.h"

#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"

namespace {

bool isDigit(QChar c)
{
    // Only the ASCII digits 0 to 9 pass; seriesBaseOf relies on this when it subtracts 48.
    return c.unicode() >= 48 && c.unicode() <= 57;
}

// Index of the file name's first character: folders may carry dots of their own.
qsizetype fileNameStart(const QString& name)
{
    // Without a slash lastIndexOf gives -1, so the name starts at 0.
    return name.lastIndexOf(QLatin1Char('/')) + 1;
}

qsizetype firstDotOfFileName(const QString& name)
{
    return name.indexOf(QLatin1Char('.'), fileNameStart(name));
}

} // namespace

QString completeFirstName(const QString& typed, const QString& appFolder)
{
    QString name = typed;
    if (!name.startsWith(QLatin1Char('/')))
        name = appFolder + name;
    if (firstDotOfFileName(name) < 0)
        name += QStringLiteral(".bmp");
    return name;
}

std::optional<SeriesName> splitSeriesName(const QString& completed)
{
    const qsizetype dot = firstDotOfFileName(completed);
    const qsizetype nameStart = fileNameStart(completed);
    // Covers both a missing dot (-1) and a file name that starts with its dot, and must come
    // before the index dot - 1 is used.
    if (dot <= nameStart || !isDigit(completed[dot - 1]))
        return std::nullopt;
    qsizetype start = dot - 1;
    // Stops at the file name's start, so digits in a folder name are never taken. "/pics/a007.bmp"
    // gives "/pics/a", "007" and ".bmp".
    while (start > nameStart && isDigit(completed[start - 1]))
        --start;
    return SeriesName{completed.left(start), completed.mid(start, dot - start), completed.mid(dot)};
}

std::int16_t seriesBaseOf(const SeriesName& name)
{
    // The value of a digit run; a long run is as large as it looks.
    long long value = 0;
    for (QChar c : name.digits) {
        value = value * 10 + (c.unicode() - 48);
        // Tested at each digit, so value cannot overflow however long the run is. 32768 still
        // passes, because the base is one less.
        if (value > 32768)
            throw VbError(kErrOverflow);
    }
    return static_cast<std::int16_t>(value - 1);
}

QString pictureFileName(const SeriesName& name, int seriesBase, int k)
{
    const long long number = static_cast<long long>(seriesBase) + k;
    if (number > 32767 || number < -32768)
        throw VbError(kErrOverflow);
    QString digits = plainForm(static_cast<std::int64_t>(number));
    // Pads but never cuts: with digits "007" and base 6, k = 4 gives "010"; with "9" and base 8, k
    // = 2 gives "10".
    if (digits.size() < name.digits.size())
        digits = QString(name.digits.size() - digits.size(), QLatin1Char('0')) + digits;
    return name.head + digits + name.tail;
}

QString sourceWindowCaption(int k, const QString& fileName)
{
    return QStringLiteral("Image") + signForm(std::int64_t{k}) + QStringLiteral(" -- ") + fileName;
}

SeriesLength seriesLength(const QString& completed, const FileTest& canLoad)
{
    SeriesLength result;
    const std::optional<SeriesName> name = splitSeriesName(completed);
    if (!name) {
        result.outcome = SeriesOutcome::NoNumber;
        return result;
    }
    // Tested before the number is taken, so a missing file is reported as missing even when its
    // number is too large.
    if (!canLoad(completed)) {
        result.outcome = SeriesOutcome::MissingFirstFile;
        return result;
    }
    try {
        result.seriesBase = seriesBaseOf(*name);
    } catch (const VbError&) {
        result.outcome = SeriesOutcome::FirstNumberTooLarge;
        return result;
    }
    for (int k = 1;; ++k) {
        // Comes before canLoad, so a series of exactly 30 files sets the message too.
        if (k > kMaxSeriesPictures) {
            result.limitMessage = true;
            result.imageCount = kMaxSeriesPictures;
            break;
        }
        QString file;
        try {
            file = pictureFileName(*name, result.seriesBase, k);
        } catch (const VbError&) {
            result.imageCount = k - 1;
            break;
        }
        if (!canLoad(file)) {
            result.imageCount = k - 1;
            break;
        }
    }
    return result;
}

std::vector<int> recentEntriesToBlank(std::span<const QString> captions, const QString& completed)
{
    std::vector<int> entries;
    for (std::size_t j = 0; j < captions.size(); ++j)
        if (!completed.isEmpty() && captions[j] == completed)
            entries.push_back(static_cast<int>(j));
    return entries;
}

MessageText namingMessageOfLoad()
{
    return {QStringLiteral("You must have a number as the last letter in the file name,  eg "
                           "c:\\myfile1.bmp, or c:\\myotherfile6"),
            QStringLiteral("Rename the file and try again")};
}

MessageText namingMessageOfCreate()
{
    return {QStringLiteral("You must have a number as the last letter in the file name,  eg "
                           "c:\\thisdirectory\\myfile1.bmp, or c:\\myotherfile6"),
            QStringLiteral("Rename the file and try again")};
}

MessageText missingFileMessage()
{
    return {QStringLiteral("So very sorry, but I can't find that file."),
            QStringLiteral("roll the dice again")};
}

MessageText pictureLimitMessage()
{
    return {QStringLiteral("I can only cope with ") + signForm(std::int64_t{kMaxSeriesPictures}) +
                QStringLiteral(" pictures, so I will use the first ones."),
            QStringLiteral("No wuckas mate")};
}
