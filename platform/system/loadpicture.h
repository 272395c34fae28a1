#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// Reads a BMP, JPEG or GIF picture (the first frame of a GIF) and converts it at once to
// QImage::Format_BGR888: 3 bytes per pixel in the order blue, green, red, rows top to bottom,
// each row starting at scanLine(y) (rows are padded to 4 bytes). That is the byte order of the
// pixel stores and of the picture boxes, so showing and capturing a picture is a row copy.
//
// Throws VbError 53 when the file does not exist, 70 Permission denied when it may not be
// read, 75 when it is no regular file or cannot be opened for another reason, 481 Invalid
// picture when it is no picture, is broken or cut short, is of another type or would need
// more memory than pictureMemoryLimit(), and 7 Out of memory when the memory could not be had.
QImage loadPicture(const QString& path);

// The bound on what decoding one picture may allocate, in bytes: a quarter of the machine's
// memory, at least 256 MB and at most 16 GB.
qint64 pictureMemoryLimit();
// Overrides the bound (0 returns to the machine's); for tests.
void setPictureMemoryLimit(qint64 bytes);

// What tells one state of a file from another: a file written again, or another file put
// in its place, differs in at least one of these.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    bool isValid() const { return size >= 0; }
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the file a path names now; an invalid one when it cannot be had.
FileIdentity fileIdentity(const QString& path);

// Bytes of a decoded 24-bit picture of that size (rows padded to 4 bytes).
qint64 decodedPictureBytes(QSize size);

// A picture file read into memory and checked as far as its header and the length of its
// data, but not decoded yet: what a series load needs to know before it spends the memory.
// loadPicture(path) is PictureFile(path).decode().
class PictureFile
{
public:
    // Throws as loadPicture does for a file that cannot be read or is no whole picture.
    explicit PictureFile(const QString& path);
    ~PictureFile();
    PictureFile(PictureFile&&) noexcept;
    PictureFile& operator=(PictureFile&&) noexcept;

    enum class Kind { Bmp, Jpeg, Gif };

    // What the file's content is (its name plays no part).
    Kind kind() const { return m_kind; }
    QSize size() const { return m_size; }
    // The identity of the file as it was read.
    const FileIdentity& identity() const { return m_identity; }
    // Bytes of the decoded 24-bit picture.
    qint64 decodedBytes() const;

    // Decodes the picture; throws 481 for data that turns out broken, 7 when out of memory.
    // May run on any thread.
    QImage decode() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
    Kind m_kind = Kind::Bmp;
    QSize m_size;
    FileIdentity m_identity;
};
