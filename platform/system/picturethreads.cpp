#include "platform/system/picturethreads.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>

QThreadPool& pictureThreads()
{
    // Never destroyed: its threads may still be ending when the program's statics go.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}
