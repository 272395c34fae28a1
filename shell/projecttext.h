#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// The properties text of a montage and the project file that carries it: the text behind a
// first line "[project]", lines ended by CR LF, with the montage picture beside it as a
// bitmap. Pure code: the main window gathers the values, this builds the text.

// The lines' keys, declared once: the writer puts each before its "=", the reader looks them
// up by the profile rules (case and surrounding blanks do not matter).
namespace ProjectKeys {

inline constexpr const char* kSection = "project";
inline constexpr const char* kFirstFileName = "First file name";
inline constexpr const char* kFilesFound = "Number of files found";
inline constexpr const char* kIgnore = "Ignore image number";
inline constexpr const char* kMethod = "Montage method used";
inline constexpr const char* kIncrement = "Increment size";
inline constexpr const char* kSmoothing = "Smoothing";
inline constexpr const char* kOffsetDisplay = "Offset display method";
// The line after which the dominant-image map follows, to the end of the text.
inline constexpr const char* kMapMarker = "Montage made from dominant image numbers:";
// Every line of the text and the file ends so.
inline constexpr const char* kLineEnd = "\r\n";

// "Image 3 offset X" (axis 0) or "Image 3 offset Y" (axis 1).
QString offsetKey(int picture, int axis);

} // namespace ProjectKeys

// Everything the properties text describes, read from the main window when it is built.
struct PropertiesInput
{
    QString firstFileName;
    int imageCount = 0;                 // 0..30
    std::array<bool, 10> ignored{};     // pictures 1..10
    std::array<bool, 7> methods{};      // the method items' check marks
    std::array<QString, 7> methodNames; // the method items' captions
    QString incrementText;              // the increment box as it stands
    bool autoSmooth = false;
    bool useOffsets = false;
    bool areaSame = false;
    bool areaMinimum = false;
    bool areaMaximum = false;
    // Per source slot the marker centre, x and y.
    std::array<std::array<std::int16_t, 2>, 31> offsets{};
    QString dominantMap;
};

// The properties text: a line end first, then one line per value, the map last, each line
// ended by CR LF. Raises VbError 13 when the increment text is not a number.
QString buildPropertiesText(const PropertiesInput& in);

// The project file's bytes for a properties text: "[project]", a line end, the text and one
// more line end, in UTF-8.
QByteArray projectFileBytes(const QString& propertiesText);
