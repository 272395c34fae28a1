/*
 * Runs one pool job per picture, and the jobs share a State that a mutex guards. A job reads the
 * file's header, publishes the decoded size, waits until the earlier pictures have theirs, checks
 * the budget and then decodes. take() sleeps on the same condition variable until its picture's
 * status is final, then hands over the image or throws. The destructor cancels and waits for the
 * jobs to end.
 */
#include "platform/system/seriesdecoder.h"

#include "platform/runtime/vberror.h"
#include "platform/system/availablememory.h"
#include "platform/system/loadpicture.h"
#include "platform/system/picturethreads.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<qint64> g_budgetOverride{0};

} // namespace

qint64 seriesMemoryBudget(qint64 heldBytes)
{
    // An override replaces the whole figure, so heldBytes is not added to it.
    if (const qint64 given = g_budgetOverride; given > 0)
        return given;
    if (const qint64 available = availableMemory(); available >= 0)
        return available + std::max<qint64>(0, heldBytes);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return qint64{4} << 30;
    // Dividing before multiplying keeps the intermediate value small: 8 GiB gives 2 GiB, then 6
    // GiB.
    return static_cast<qint64>(pages) * pageSize / 4 * 3;
}

void setSeriesMemoryBudget(qint64 bytes)
{
    g_budgetOverride = bytes > 0 ? bytes : 0;
}

struct SeriesDecoder::State
{
    // A slot goes from Pending to Sized once its size is known, or straight to Failed when the
    // file cannot be opened. From Sized it ends as Decoded, Failed, OverBudget or Dropped, and
    // take() turns Decoded into Taken.
    enum class Status { Pending, Sized, Decoded, Failed, OverBudget, Dropped, Taken };
    struct Slot
    {
        QString path;
        SeriesDecoder::Known known;
        FileIdentity identity;
        Status status = Status::Pending;
        qint64 bytes = 0;
        QImage picture;
        std::exception_ptr error;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Slot> entries;
    qint64 budget = 0;
    bool cancelled = false;
    int running = 0;

    static bool settled(Status s) { return s != Status::Pending && s != Status::Sized; }

    // Call with the lock held. Jobs in admit() and a caller in take() wait on one condition
    // variable for different things, so a change must wake them all.
    void set(std::size_t i, Status s)
    {
        entries[i].status = s;
        changed.notify_all();
    }

    // Whether picture i may be decoded: every picture before it has its size, none failed,
    // and the series up to it fits the budget. Decides Dropped or OverBudget otherwise.
    bool admit(std::unique_lock<std::mutex>& held, std::size_t i)
    {
        // The wait releases the lock, which lets earlier jobs publish their sizes. Only Pending
        // blocks: a size is enough, the earlier decode need not be finished.
        changed.wait(held, [&] {
            if (cancelled)
                return true;
            for (std::size_t j = 0; j < i; ++j)
                if (entries[j].status == Status::Pending)
                    return false;
            return true;
        });
        if (cancelled) {
            set(i, Status::Dropped);
            return false;
        }
        qint64 total = entries[0].bytes; // the montage, as large as picture 1
        for (std::size_t j = 0; j <= i; ++j) {
            const Status s = entries[j].status;
            if (j < i && (s == Status::Failed || s == Status::OverBudget || s == Status::Dropped)) {
                set(i, Status::Dropped);
                return false;
            }
            total += entries[j].bytes;
        }
        // With a budget of 100 and pictures of 20 each, picture 3 gives 20 + 60 = 80, times 1.25 =
        // 100, which still fits. Picture 4 gives 100 x 1.25 = 125 and is over.
        if (static_cast<double>(total) * kRunBytesPerPictureByte > static_cast<double>(budget)) {
            set(i, Status::OverBudget);
            return false;
        }
        return true;
    }

    // A file unchanged since its picture was decoded needs no decoding.
    bool reuseKnown(std::size_t i)
    {
        // Read without the lock: path and known are filled in before the jobs start, and take()
        // clears known only after this job has set Decoded.
        const SeriesDecoder::Known& known = entries[i].known;
        if (known.picture.isNull() || !known.identity.isValid() || known.path != entries[i].path ||
            fileIdentity(entries[i].path) != known.identity)
            return false;
        std::unique_lock held(lock);
        // A reused picture counts against the budget like a new one, and later jobs wait for its
        // size too.
        entries[i].bytes = decodedPictureBytes(known.picture.size());
        entries[i].identity = known.identity;
        set(i, Status::Sized);
        if (admit(held, i)) {
            entries[i].picture = known.picture;
            set(i, Status::Decoded);
        }
        // True even when admit() refused, because the slot's status is then already decided and
        // run() must not go on.
        return true;
    }

    void run(std::size_t i)
    {
        if (reuseKnown(i))
            return;
        std::optional<PictureFile> file;
        try {
            file.emplace(entries[i].path);
        } catch (...) {
            const std::lock_guard held(lock);
            // Kept for take() to rethrow on its caller's thread. Failed also ends the wait of
            // later jobs, which then drop their pictures.
            entries[i].error = std::current_exception();
            set(i, Status::Failed);
            return;
        }
        {
            std::unique_lock held(lock);
            entries[i].bytes = file->decodedBytes();
            entries[i].identity = file->identity();
            set(i, Status::Sized);
            if (!admit(held, i))
                return;
        }
        // The lock is released here, so several pictures can decode at once.
        QImage picture;
        std::exception_ptr error;
        try {
            picture = file->decode();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard held(lock);
        if (error) {
            entries[i].error = error;
            set(i, Status::Failed);
        } else {
            entries[i].picture = std::move(picture);
            set(i, Status::Decoded);
        }
    }
};

SeriesDecoder::SeriesDecoder(QStringList paths, std::vector<Known> known, qint64 heldBytes)
    : m_state(std::make_shared<State>())
{
    State& s = *m_state;
    s.budget = seriesMemoryBudget(heldBytes);
    s.entries.resize(static_cast<std::size_t>(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
        s.entries[static_cast<std::size_t>(i)].path = paths[i];
    // known may be shorter or longer than paths; surplus entries are ignored.
    for (std::size_t i = 0; i < known.size() && i < s.entries.size(); ++i)
        s.entries[i].known = std::move(known[i]);
    // Counted before any job starts, so the destructor also waits for jobs still queued in the
    // pool.
    s.running = static_cast<int>(paths.size());
    // In series order: a picture's job never waits for one started after it.
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        // The job holds its own reference to the state, so the mutex outlives the last unlock even
        // if the destructor has already returned.
        pictureThreads().start([state = m_state, i] {
            state->run(i);
            const std::lock_guard held(state->lock);
            --state->running;
            state->changed.notify_all();
        });
    }
}

SeriesDecoder::~SeriesDecoder()
{
    State& s = *m_state;
    std::unique_lock held(s.lock);
    // Jobs waiting in admit() wake and drop their pictures; a decode already under way runs to its
    // end.
    s.cancelled = true;
    s.changed.notify_all();
    s.changed.wait(held, [&] { return s.running == 0; });
}

QImage SeriesDecoder::take(int k, FileIdentity* identity)
{
    State& s = *m_state;
    if (k < 1 || static_cast<std::size_t>(k) > s.entries.size())
        throw VbError(kErrSubscript);
    const std::size_t i = static_cast<std::size_t>(k - 1);
    std::unique_lock held(s.lock);
    s.changed.wait(held, [&] { return State::settled(s.entries[i].status); });
    State::Slot& slot = s.entries[i];
    switch (slot.status) {
    case State::Status::Decoded:
        // A second take of the same picture falls to the default case and throws, while Failed and
        // OverBudget stay and throw the same again.
        slot.status = State::Status::Taken;
        if (identity)
            *identity = slot.identity;
        slot.known = {};
        return std::move(slot.picture);
    case State::Status::Failed:
        std::rethrow_exception(slot.error);
    case State::Status::OverBudget:
        throw SeriesOverBudget(k);
    default:
        // Taken already, or dropped after an earlier picture failed.
        throw VbError(kErrPathFileAccess);
    }
}
