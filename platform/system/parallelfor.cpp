/*
 * Spreads the indices over the picture threads and the calling thread through one atomic counter,
 * then blocks until the helpers have left. As the caller drains too, the items get done even while
 * the pool is busy with other work.
 */
#include "platform/system/parallelfor.h"

#include "platform/system/picturethreads.h"

#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

void parallelFor(int count, const std::function<void(int)>& work)
{
    if (count <= 0)
        return;
    struct Shared
    {
        std::atomic<int> next{0};
        std::mutex lock;
        std::condition_variable done;
        int helpersLeft = 0;
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    // Items are taken one at a time, so a helper that starts late finds little left.
    const auto drain = [&work, count](Shared& s) {
        for (int i = s.next++; i < count; i = s.next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard held(s.lock);
                // Keeps the exception that gets the lock first, not that of the lowest index; the
                // remaining items still run.
                if (!s.error)
                    s.error = std::current_exception();
            }
        }
    };
    // The caller is one of the workers: 8 items on a pool of 4 give 3 helpers, a single item gives
    // none.
    const int helpers = std::min(count, pictureThreads().maxThreadCount()) - 1;
    shared->helpersLeft = helpers;
    for (int h = 0; h < helpers; ++h)
        pictureThreads().start([shared, drain] {
            drain(*shared);
            const std::lock_guard held(shared->lock);
            --shared->helpersLeft;
            shared->done.notify_all();
        });
    drain(*shared);
    std::unique_lock held(shared->lock);
    // The helpers refer to the caller's work object, so returning earlier would leave them a
    // dangling reference.
    shared->done.wait(held, [&] { return shared->helpersLeft == 0; });
    if (shared->error)
        std::rethrow_exception(shared->error);
}
