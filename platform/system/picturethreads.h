#pragma once

class QThreadPool;

// The threads that decode and copy pictures, one per core.
QThreadPool& pictureThreads();
