#pragma once

#include <functional>

// Runs work(0) .. work(count - 1) on the picture threads (one per core, shared with the
// series decoder) and the calling thread, and returns when all are done. The first failure
// is raised again on the calling thread once every item has ended.
void parallelFor(int count, const std::function<void(int)>& work);
