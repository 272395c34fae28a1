/*
 * Runs numbered work items on the shared picture threads while the owner waits for them in index
 * order. The constructor queues at most one helper per pool thread, each with its own reference to
 * the shared state, and the helpers claim indices from one atomic counter. Once they run, the
 * finished flags, the caught exceptions and the helper count change under one mutex, and a single
 * condition variable announces both a finished item and a departed helper.
 */
#include "platform/system/orderedbands.h"

#include "platform/system/picturethreads.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

struct OrderedBands::State
{
    std::function<void(int)> work;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> done;
    std::vector<std::exception_ptr> errors;
    int helpersLeft = 0;

    void drain()
    {
        // An index claimed after cancellation is dropped with its done flag still 0, so nobody may
        // wait for it by then.
        for (int i = next++; i < count && !cancelled; i = next++) {
            std::exception_ptr error;
            try {
                work(i);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard held(lock);
            done[static_cast<std::size_t>(i)] = 1;
            errors[static_cast<std::size_t>(i)] = error;
            changed.notify_all();
        }
    }
};

OrderedBands::OrderedBands(int count, std::function<void(int)> work)
    : m_state(std::make_shared<State>())
{
    State& s = *m_state;
    s.work = std::move(work);
    s.count = std::max(0, count);
    s.done.assign(static_cast<std::size_t>(s.count), 0);
    s.errors.resize(static_cast<std::size_t>(s.count));
    const int helpers = std::min(s.count, pictureThreads().maxThreadCount());
    // Set before the first start, because a helper may finish and count itself out before the loop
    // ends.
    s.helpersLeft = helpers;
    for (int h = 0; h < helpers; ++h)
        pictureThreads().start([state = m_state] {
            state->drain();
            const std::lock_guard held(state->lock);
            --state->helpersLeft;
            state->changed.notify_all();
        });
}

OrderedBands::~OrderedBands()
{
    State& s = *m_state;
    // The flag stops new items only. Helpers still queued count as left too, so the wait lasts
    // until the pool has run them.
    s.cancelled = true;
    std::unique_lock held(s.lock);
    s.changed.wait(held, [&] { return s.helpersLeft == 0; });
}

void OrderedBands::waitFor(int k)
{
    State& s = *m_state;
    const std::size_t i = static_cast<std::size_t>(k);
    std::unique_lock held(s.lock);
    // With no helper left running (none could start), the caller does the rest itself.
    while (!s.done[i]) {
        if (s.helpersLeft == 0) {
            // drain() locks the same mutex for each result, so it must be free here.
            held.unlock();
            s.drain();
            held.lock();
            continue;
        }
        s.changed.wait(held);
    }
    if (s.errors[i])
        std::rethrow_exception(s.errors[i]);
}
