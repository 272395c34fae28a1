#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>

// Reading a project file back: what the project reader restores, taken from the file's
// bytes in one go, so a file that cannot be a project is refused before anything changes.
// The keys are looked up by the profile rules (section and key names regardless of case
// and of the blanks around them, a missing key reads "0").

// A project file is a few kilobytes; anything this large is no project.
inline constexpr qint64 kMaxProjectFileBytes = 1 << 20;

struct ProjectContent
{
    QString firstFileName; // blanks at both ends removed
    int method = 0;        // 0..6
    QString increment;     // the increment box's text, blanks at both ends removed

    // Offsets are on when the file holds an offset line for any picture.
    bool offsetsOn = false;
    struct Centre
    {
        float x = 0.0f;
        float y = 0.0f;
        bool present = false; // the picture has an "Image n offset X" line
    };
    std::array<Centre, 31> centres{}; // per source slot; slot 0 unused

    enum class Area { Keep, Minimum, Maximum, Same };
    Area area = Area::Keep; // a missing or unknown display line keeps the marks as they are

    std::array<bool, 10> ignored{}; // pictures 1..10
    int picturesFound = 0;          // the count the project was saved with, 0..30

    // The text after the first line, each line ended by CR LF, without the writer's closing
    // line end: what the properties text was when the project was saved.
    QString propertiesText;
    // The lines after the map's marker line, joined by CR LF.
    QString dominantMap;
};

// Raises VbError 321 (Invalid file format) for bytes without a project's first-file line,
// 9 (Subscript out of range) for a method outside 0..6 and 6 (Overflow) for a number that
// does not fit.
ProjectContent parseProject(const QByteArray& content);

// The bytes of a project file: VbError 53 when it is missing, 75 when it is no regular file
// (a folder, a device, a pipe), 321 when it is larger than any project, 70 or 75 when it
// cannot be read.
QByteArray readProjectFile(const QString& path);

// The companion bitmap of a project, read and decoded whole before anything is restored:
// VbError 53 when it is missing, 75 when it is no regular file, 481 when it is no bitmap or
// is cut short or broken, 7 when its picture finds no memory.
QImage readCompanionBitmap(const QString& projectPath);

// The companion bitmap's name: the project's name with its last three characters replaced
// by "qvd" (scene.mon gives scene.qvd).
QString companionName(const QString& projectPath);
// The recent-file entry of a project: "project " and its name without the last four
// characters (the ".mon").
QString projectRecentEntry(const QString& projectPath);
