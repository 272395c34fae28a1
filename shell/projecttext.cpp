/*
 * Builds the properties text line by line and wraps it into the bytes of a project file. The keys
 * come from ProjectKeys, which the project reader uses as well, so a changed key or line shape
 * affects reading files back. buildPropertiesText works only from its input, and projectFileBytes
 * adds the section line that makes the keys findable.
 */
#include "shell/projecttext.h"

#include "platform/runtime/vbnumber.h"

#include <QStringList>

namespace ProjectKeys {

QString offsetKey(int picture, int axis)
{
    return QStringLiteral("Image ") + plainForm(picture) +
           (axis == 0 ? QStringLiteral(" offset X") : QStringLiteral(" offset Y"));
}

} // namespace ProjectKeys

namespace {

// "  key =value" and the line end: every line of the text has this shape.
QString keyLine(const char* key, const QString& value)
{
    return QStringLiteral("  ") + QLatin1String(key) + QStringLiteral(" =") + value +
           QLatin1String(ProjectKeys::kLineEnd);
}

QString offsetLine(int picture, int axis, int value)
{
    return QStringLiteral("  ") + ProjectKeys::offsetKey(picture, axis) + QStringLiteral(" =") +
           plainForm(value) + QLatin1String(ProjectKeys::kLineEnd);
}

} // namespace

QString buildPropertiesText(const PropertiesInput& in)
{
    const QLatin1String eol(ProjectKeys::kLineEnd);
    // The text opens with a line end, so in the file an empty line stands between "[project]" and
    // the first key.
    QString text = eol + keyLine(ProjectKeys::kFirstFileName, in.firstFileName);
    text += keyLine(ProjectKeys::kFilesFound, signForm(in.imageCount));

    // Whether a picture is ignored is known from the marks themselves, so a name that happens
    // to hold the line's words cannot swallow the line.
    QStringList ignored;
    // Index 0 is picture 1: marks at 0 and 2 give "1, 3". With no marks the line is left out, and
    // the reader's default "0" then matches no picture.
    for (int k = 0; k < 10; ++k)
        if (in.ignored[static_cast<std::size_t>(k)])
            ignored << plainForm(k + 1);
    if (!ignored.isEmpty())
        text += keyLine(ProjectKeys::kIgnore, ignored.join(QStringLiteral(", ")));

    // The number precedes the caption because the reader takes the method from the start of the
    // value.
    for (int k = 0; k < 7; ++k)
        if (in.methods[static_cast<std::size_t>(k)])
            text += keyLine(ProjectKeys::kMethod, plainForm(k) + QStringLiteral(" (") +
                                                      in.methodNames[static_cast<std::size_t>(k)] +
                                                      u')');

    // The box's text is converted to a number and back, so the line holds the number's plain form,
    // not the text as typed. Text that is no number raises here, and no properties text is
    // returned.
    text += keyLine(ProjectKeys::kIncrement, plainForm(cdblStrict(in.incrementText)));
    text += in.autoSmooth ? keyLine(ProjectKeys::kSmoothing, QStringLiteral("yes"))
                          : keyLine(ProjectKeys::kSmoothing, QStringLiteral("no "));

    if (in.useOffsets) {
        if (in.areaSame)
            text += keyLine(ProjectKeys::kOffsetDisplay, QStringLiteral("Same"));
        if (in.areaMinimum)
            text += keyLine(ProjectKeys::kOffsetDisplay, QStringLiteral("Minimum"));
        if (in.areaMaximum)
            text += keyLine(ProjectKeys::kOffsetDisplay, QStringLiteral("Maximum"));
        // The count is held to 0..30, the last slot of the 31, so a larger imageCount cannot index
        // past the table. Slot 0 is never written.
        const int count = qBound(0, in.imageCount, static_cast<int>(in.offsets.size()) - 1);
        for (int n = 1; n <= count; ++n) {
            // Marks exist for pictures 1 to 10 only; the n <= 10 test keeps later pictures from
            // indexing past them. A skipped picture has no offset X line, so the reader leaves its
            // centre as not present.
            if (n <= 10 && in.ignored[static_cast<std::size_t>(n - 1)])
                continue;
            const auto& xy = in.offsets[static_cast<std::size_t>(n)];
            text += offsetLine(n, 0, xy[0]);
            text += offsetLine(n, 1, xy[1]);
        }
    }

    text += QStringLiteral("  ") + QLatin1String(ProjectKeys::kMapMarker) + eol;
    text += in.dominantMap + eol;
    return text;
}

QByteArray projectFileBytes(const QString& propertiesText)
{
    // The reader drops this closing line end again.
    return (QLatin1String("[project]") + QLatin1String(ProjectKeys::kLineEnd) + propertiesText +
            QLatin1String(ProjectKeys::kLineEnd))
        .toUtf8();
}
