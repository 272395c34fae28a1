/*
 * Compares each picture's size with the first one's and collects a finished text per mismatch;
 * showing the messages is left to the caller, and a mismatch stops nothing here.
 */
#include "engine/picturesizecheck.h"

#include "platform/runtime/vbnumber.h"

#include <algorithm>

std::vector<SizeMessage> pictureSizeCheck(std::span<const QSize> sizes, const IgnoreMarks& ignored,
                                          int montagePass, bool evaluating)
{
    std::vector<SizeMessage> messages;
    if (montagePass != 0 || evaluating || sizes.empty())
        return messages;
    const QSize first = sizes[0];
    // The check ends at picture 10, as the ignore marks do: with 12 sizes, pictures 11 and 12 are
    // not compared.
    const int last = std::min<int>(static_cast<int>(sizes.size()), 10);
    for (int i = 2; i <= last; ++i) {
        const QSize s = sizes[static_cast<std::size_t>(i - 1)];
        // Width and height must both match, so a picture turned by 90 degrees is reported unless
        // it is square.
        if (s == first || isIgnored(ignored, i))
            continue;
        SizeMessage m;
        m.picture = i;
        m.text = QStringLiteral("Image") + signForm(std::int64_t{i}) +
                 QStringLiteral(" has a different dimension (") +
                 plainForm(std::int64_t{s.width()}) + QStringLiteral(",") +
                 plainForm(std::int64_t{s.height()}) + QStringLiteral(") from Image 1 (") +
                 plainForm(std::int64_t{first.width()}) + QStringLiteral(",") +
                 plainForm(std::int64_t{first.height()}) +
                 QStringLiteral(").   All images must be the same size.");
        m.title = QStringLiteral("You can edit each picture to the same size");
        messages.push_back(std::move(m));
    }
    return messages;
}
