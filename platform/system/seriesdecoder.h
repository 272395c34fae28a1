#pragma once

#include "platform/system/loadpicture.h"

#include <QImage>
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

// Decodes the pictures of a series on all cores, ahead of the window thread that takes them
// one by one in series order. take(k) gives picture k, or raises exactly what loading that
// file alone would raise, so a loop over take(1), take(2), ... behaves as one that loads the
// files itself: the first failure ends it, at its place.
//
// Before a picture is decoded its header is read and the series so far is checked against
// the memory budget (what a montage of the pictures up to it would take); a picture that
// would not fit raises SeriesOverBudget and nothing after it is decoded. Pictures after the
// first failure are not decoded either.
//
// A picture already decoded from a file that is still the same file (same identity: device,
// inode, size, modification time to the nanosecond) is given back as it is, undecoded.
class SeriesDecoder
{
public:
    // What picture k held before, decoded from `path` when it had `identity`.
    struct Known
    {
        QString path;
        FileIdentity identity;
        QImage picture;
    };

    // paths[k - 1] is picture k's file; known[k - 1], where there is one, what picture k
    // showed before. heldBytes: what the program's own pictures hold now, which the new
    // series may take over (see seriesMemoryBudget).
    explicit SeriesDecoder(QStringList paths, std::vector<Known> known = {}, qint64 heldBytes = 0);
    // Waits for decodes still running; what they made is dropped.
    ~SeriesDecoder();
    SeriesDecoder(const SeriesDecoder&) = delete;
    SeriesDecoder& operator=(const SeriesDecoder&) = delete;

    // Picture k (1 to the number of paths), waiting for it, with the identity of the file it
    // came from. Each picture is taken once.
    QImage take(int k, FileIdentity* identity = nullptr);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Picture `picture` of the series would take the montage past the memory budget.
class SeriesOverBudget : public std::exception
{
public:
    explicit SeriesOverBudget(int picture) : m_picture(picture) {}
    int picture() const { return m_picture; }
    const char* what() const noexcept override { return "series over the memory budget"; }

private:
    int m_picture;
};

// What a montage run holds per byte of decoded picture: each picture once, in its window
// (the source store reads it in place), and the montage, one buffer for its store and its
// picture, reckoned as one more picture (the windows' screen buffers are no larger than the
// screen). The end-to-end benchmark measured 1.23 times the decoded pictures at the peak of
// a first run of ten pictures: 1.23 x 10 / 11 = 1.12, rounded up.
inline constexpr double kRunBytesPerPictureByte = 1.25;

// The memory a series and its montage may take: what the machine has available when the
// load starts (availableMemory(): free memory, and the room under a memory limit of the
// program's control group), plus heldBytes, what the program's own pictures already hold and
// the new series takes over. Three quarters of the machine's memory when the available
// figure cannot be read.
qint64 seriesMemoryBudget(qint64 heldBytes = 0);
// Overrides the budget (0 returns to the machine's); for tests.
void setSeriesMemoryBudget(qint64 bytes);
