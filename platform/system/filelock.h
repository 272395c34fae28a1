#pragma once

#include <QString>

// An exclusive lock on a file for as long as the object lives, held on a lock file beside
// it ("<name>.lock", made when missing): the file itself is replaced by every atomic write,
// so a lock on it would be a lock on a file that is gone. Waits while another holder, in
// this program or another one, has it.
class FileLock
{
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened (a folder that cannot be written).
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
