// The properties text and the project file it becomes, line by line.
#include "platform/runtime/vberror.h"
#include "shell/projecttext.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Turns a PropertiesInput into the properties text and the project file, and compares the result
// line by line. baseInput() gives a plain, complete input, and the tests change only the fields
// they are about. fileLines() passes it through buildPropertiesText and projectFileBytes and
// splits the bytes, so expected lists begin with the section line and end with empty strings for
// the closing line ends. The names below stand in the order of the method numbers, 0 to 6.
const std::array<QString, 7> kMethodNames = {
    "3D Color Space Focus",  "Absolute Color Difference", "Average Color Difference",
    "Linear Color Focus",    "Preference Red Focus",      "Preference Green Focus",
    "Preference Blue Focus",
};

// Five pictures, none ignored, method 0, increment 10, offsets off, smoothing off.
PropertiesInput baseInput()
{
    PropertiesInput in;
    in.firstFileName = "/pics/scene1.jpg";
    in.imageCount = 5;
    in.methods[0] = true;
    in.methodNames = kMethodNames;
    in.incrementText = "10";
    // Each picture gets values of its own, so a line with the wrong picture's offset shows:
    // picture 3 has X 103 and Y -3. All 30 are filled whatever imageCount is, so offsets written
    // past the count would show too. The casts are needed because braces refuse a narrowing from
    // int.
    for (int n = 1; n <= 30; ++n)
        in.offsets[n] = {static_cast<std::int16_t>(100 + n), static_cast<std::int16_t>(-n)};
    return in;
}

// The file's lines, split at CR LF only (a lone CR or LF would show as part of a line).
QStringList fileLines(const PropertiesInput& in)
{
    return QString::fromUtf8(projectFileBytes(buildPropertiesText(in))).split("\r\n");
}

struct TextCase
{
    const char* name;
    // Gets a fresh baseInput() for its row, so no change carries over to the next one.
    std::function<void(PropertiesInput&)> change;
    QStringList lines; // the file's lines; the last "" is what follows the final line end
};

TEST(ProjectText, FileLinesTable)
{
    const QString first = "  First file name =/pics/scene1.jpg";
    const QString found = "  Number of files found = 5";
    const QString method0 = "  Montage method used =0 (3D Color Space Focus)";
    const QString inc = "  Increment size =10";
    const QString smoothNo = "  Smoothing =no ";
    const QString marker = "  Montage made from dominant image numbers:";

    // Gives the X and Y lines that baseInput() leads to, in the order of the pictures: 3 gives "
    // Image 3 offset X =103" and "  Image 3 offset Y =-3".
    const auto offsetLines = [](std::initializer_list<int> pictures) {
        QStringList lines;
        for (int n : pictures)
            lines << QString("  Image %1 offset X =%2").arg(n).arg(100 + n)
                  << QString("  Image %1 offset Y =-%1").arg(n);
        return lines;
    };
    const QStringList offsets12 = offsetLines({1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

    // With an empty map, three empty strings follow the marker: the empty map line, the line end
    // added for the file, and what follows it. A map with text takes the place of the first.
    const TextCase cases[] = {
        {"base",
         [](PropertiesInput&) {},
         {"[project]", "", first, found, method0, inc, smoothNo, marker, "", "", ""}},
        {"pictures 2 and 10 ignored",
         [](PropertiesInput& in) {
             in.imageCount = 12;
             // ignored counts from 0, so these are pictures 2 and 10, while offsets is indexed by
             // the picture number.
             in.ignored[1] = in.ignored[9] = true;
         },
         {"[project]", "", first, "  Number of files found = 12", "  Ignore image number =2, 10",
          method0, inc, smoothNo, marker, "", "", ""}},
        {"offsets on, 12 pictures, picture 2 ignored",
         [](PropertiesInput& in) {
             in.imageCount = 12;
             in.ignored[1] = true;
             in.useOffsets = true;
             in.areaMinimum = true;
         },
         QStringList{"[project]", "", first, "  Number of files found = 12",
                     "  Ignore image number =2", method0, inc, smoothNo,
                     "  Offset display method =Minimum"} +
             offsets12 + QStringList{marker, "", "", ""}},
        {"offsets on, 12 pictures, picture 10 ignored",
         [](PropertiesInput& in) {
             in.imageCount = 12;
             // Only picture 10 loses its offset lines. Picture 1 must keep its own, although the
             // ignore line "10" contains a 1.
             in.ignored[9] = true;
             in.useOffsets = true;
         },
         QStringList{"[project]", "", first, "  Number of files found = 12",
                     "  Ignore image number =10", method0, inc, smoothNo} +
             offsetLines({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) + QStringList{marker, "", "", ""}},
        {"offsets on, no area item checked",
         [](PropertiesInput& in) {
             in.imageCount = 1;
             // Without a checked area item the display method line is left out, but the offsets
             // are still written.
             in.useOffsets = true;
         },
         {"[project]", "", first, "  Number of files found = 1", method0, inc, smoothNo,
          "  Image 1 offset X =101", "  Image 1 offset Y =-1", marker, "", "", ""}},
        {"area items without the offset switch",
         [](PropertiesInput& in) { in.areaSame = true; },
         {"[project]", "", first, found, method0, inc, smoothNo, marker, "", "", ""}},
        {"no method checked",
         [](PropertiesInput& in) { in.methods[0] = false; },
         {"[project]", "", first, found, inc, smoothNo, marker, "", "", ""}},
        {"method 3, smoothing, increment written shortest",
         [](PropertiesInput& in) {
             in.methods[0] = false;
             in.methods[3] = true;
             in.autoSmooth = true;
             // The increment is read as a number and written anew, so " 010" comes out as 10 and
             // matches the same line as in the base case.
             in.incrementText = " 010";
             // A count of 0 is no failure; its line is still written.
             in.imageCount = 0;
         },
         {"[project]", "", first, "  Number of files found = 0",
          "  Montage method used =3 (Linear Color Focus)", inc, "  Smoothing =yes", marker, "", "",
          ""}},
        {"a map of two lines",
         [](PropertiesInput& in) { in.dominantMap = "12\r\n21"; },
         {"[project]", "", first, found, method0, inc, smoothNo, marker, "12", "21", "", ""}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        PropertiesInput in = baseInput();
        c.change(in);
        EXPECT_EQ(fileLines(in), c.lines);
    }
}

TEST(ProjectText, TextStartsAndEndsWithALineEnd)
{
    const QString text = buildPropertiesText(baseInput());
    EXPECT_TRUE(text.startsWith("\r\n  First file name ="));
    EXPECT_TRUE(text.endsWith("numbers:\r\n\r\n"));
    // The text's own first line end makes the empty line after the section, and the file adds one
    // more line end after the text's last.
    EXPECT_EQ(projectFileBytes(text), "[project]\r\n" + text.toUtf8() + "\r\n");
}

// The ignore line is decided by the marks, not by what the text holds so far.
TEST(ProjectText, FolderNamedLikeTheIgnoreLineKeepsIt)
{
    PropertiesInput in = baseInput();
    in.firstFileName = "/Ignore image number/a1.jpg";
    // Place 3 is picture 4. The folder name already holds the words of the ignore line, so a
    // search of the text for them would wrongly find the line written.
    in.ignored[3] = true;
    const QStringList lines = fileLines(in);
    EXPECT_TRUE(lines.contains("  Ignore image number =4"));
    EXPECT_TRUE(lines.contains("  First file name =/Ignore image number/a1.jpg"));
}

TEST(ProjectText, NamesKeepTheirCase)
{
    PropertiesInput in = baseInput();
    in.firstFileName = "/Pics/Scene1.JPG";
    EXPECT_TRUE(fileLines(in).contains("  First file name =/Pics/Scene1.JPG"));
}

TEST(ProjectText, IncrementThatIsNoNumberFails)
{
    PropertiesInput in = baseInput();
    in.incrementText = "ten";
    try {
        buildPropertiesText(in);
        // Reached only if nothing was thrown; without it the test would pass when the bad
        // increment is accepted.
        FAIL() << "no failure";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), kErrTypeMismatch);
    }
}

TEST(ProjectText, OffsetKeys)
{
    // The second argument picks the axis, 0 for X and 1 for Y. The key comes without the two
    // blanks that stand before it in the file.
    EXPECT_EQ(ProjectKeys::offsetKey(3, 0), "Image 3 offset X");
    EXPECT_EQ(ProjectKeys::offsetKey(30, 1), "Image 30 offset Y");
}

} // namespace
