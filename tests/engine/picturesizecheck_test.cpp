/*
 * Runs pictureSizeCheck over a table of size lists and compares the picture numbers it reports,
 * then checks the full wording of one message. Picture 1 is the reference: a later picture that
 * differs from it is reported unless it is marked as ignored. The table expects nothing at all on
 * a montage pass other than 0 or while evaluating.
 */
#include "engine/picturesizecheck.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct CheckCase
{
    const char* name;
    std::vector<QSize> sizes;
    std::vector<int> ignored; // picture numbers
    int montagePass;
    bool evaluating;
    std::vector<int> reported;
};

TEST(PictureSizeCheck, Matrix)
{
    // c is one pixel higher than a and equally wide, so a check of widths alone would miss picture
    // 2 in the "height only" row.
    const QSize a(640, 480), b(320, 240), c(640, 481);
    std::vector<QSize> twelve(12, a);
    std::vector<QSize> eleventhDiffers = twelve;
    // Index 10 is picture 11, which is expected to go unreported, while index 9 below, picture 10,
    // must still be found.
    eleventhDiffers[10] = b;
    std::vector<QSize> thirdDiffers = twelve;
    thirdDiffers[2] = b;
    std::vector<QSize> several = twelve;
    several[1] = c;
    several[4] = b;
    several[9] = b;
    const CheckCase cases[] = {
        {"all same", twelve, {}, 0, false, {}},
        {"picture 11 differs", eleventhDiffers, {}, 0, false, {}},
        {"picture 3 differs", thirdDiffers, {}, 0, false, {3}},
        {"picture 3 ignored", thirdDiffers, {3}, 0, false, {}},
        {"other picture ignored", thirdDiffers, {2}, 0, false, {3}},
        {"search pass", thirdDiffers, {}, 1, false, {}},
        {"later pass", thirdDiffers, {}, 3, false, {}},
        {"evaluating", thirdDiffers, {}, 0, true, {}},
        {"height only, and 5 and 10", several, {}, 0, false, {2, 5, 10}},
        {"one picture", {a}, {}, 0, false, {}},
        {"none", {}, {}, 0, false, {}},
    };
    for (const CheckCase& cc : cases) {
        IgnoreMarks marks{};
        // Picture numbers start at 1 and marks at index 0, so ignoring picture 3 sets marks[2].
        for (int k : cc.ignored)
            marks[static_cast<std::size_t>(k - 1)] = true;
        std::vector<int> got;
        for (const SizeMessage& m :
             pictureSizeCheck(cc.sizes, marks, cc.montagePass, cc.evaluating))
            got.push_back(m.picture);
        EXPECT_EQ(got, cc.reported) << cc.name;
    }
}

TEST(PictureSizeCheck, MessageText)
{
    const std::vector<QSize> sizes{QSize(640, 480), QSize(640, 480), QSize(1024, 768)};
    const auto messages = pictureSizeCheck(sizes, IgnoreMarks{}, 0, false);
    // Stops the test here if the list is empty, before messages[0] is read.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Image 3 has a different dimension (1024,768) from "
                                               "Image 1 (640,480).   All images must be the same "
                                               "size."));
    EXPECT_EQ(messages[0].title, QStringLiteral("You can edit each picture to the same size"));
}

} // namespace
