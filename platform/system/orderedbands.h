#pragma once

#include <functional>
#include <memory>

// Work items 0 .. count - 1 run on the picture threads, taken in order as threads come free,
// while the thread that made the runner goes through them in order with waitFor(k): it
// handles item k as soon as k is done, however far the others have got. Items must not
// depend on one another. Destroying the runner stops handing out items and waits for those
// still running, so nothing works on after its caller has unwound.
class OrderedBands
{
public:
    OrderedBands(int count, std::function<void(int)> work);
    ~OrderedBands();
    OrderedBands(const OrderedBands&) = delete;
    OrderedBands& operator=(const OrderedBands&) = delete;

    // Waits until item k is done; raises again what it raised.
    void waitFor(int k);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
