#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The numbered series: the first file's name ends its file name (the last path component)
// with a number just before the first "."; picture k carries that number plus k - 1, written
// with at least as many digits (leading zeros kept).

constexpr int kMaxSeriesPictures = 30;

// Completes a typed first-file name: ".bmp" is appended when the file name has no ".", and
// the program folder (ending in "/") is put in front once when the name is not absolute.
QString completeFirstName(const QString& typed, const QString& appFolder);

// A completed name cut around its number.
struct SeriesName
{
    QString head;   // everything before the number
    QString digits; // the number as written, leading zeros included
    QString tail;   // from the file name's first "." to the end
};

// Cuts a completed name; nothing when the file name has no "." or no digit just before its
// first one (the naming message).
std::optional<SeriesName> splitSeriesName(const QString& completed);

// The number of the first picture minus 1. Raises VbError 6 when it does not fit 16 bits
// (a first number above 32768).
std::int16_t seriesBaseOf(const SeriesName& name);

// The file name of picture k. Raises VbError 6 when its number passes 32767.
QString pictureFileName(const SeriesName& name, int seriesBase, int k);

// "Image", k with a leading blank, " -- " and the picture's name.
QString sourceWindowCaption(int k, const QString& fileName);

// How a series load of a completed name turns out, with fileExists standing in for the
// picture loads.
enum class SeriesOutcome {
    Loaded,             // imageCount pictures, perhaps 0 (first number 32768)
    NoNumber,           // the naming message
    MissingFirstFile,   // the missing-file message (or nothing while loading silently)
    FirstNumberTooLarge // VbError 6 while taking the first number: the generic message
};

struct SeriesLength
{
    SeriesOutcome outcome = SeriesOutcome::Loaded;
    int imageCount = 0;
    bool limitMessage = false; // a 31st picture would have been tried
    std::int16_t seriesBase = 0;
};

using FileTest = std::function<bool(const QString&)>;

// The series rule: pictures 1, 2, ... while each name can be built and passes canLoad, at
// most 30; the limit message as soon as a 31st would be tried.
SeriesLength seriesLength(const QString& completed, const FileTest& canLoad);

// The recent-file entries to blank when the first file is missing: those whose caption is the
// completed name exactly.
std::vector<int> recentEntriesToBlank(std::span<const QString> captions, const QString& completed);

// The loader's and the montage run's own messages (critical icon unless said otherwise).
struct MessageText
{
    QString text;
    QString title;
};
MessageText namingMessageOfLoad();
MessageText namingMessageOfCreate();
MessageText missingFileMessage(); // exclamation icon
MessageText pictureLimitMessage();
