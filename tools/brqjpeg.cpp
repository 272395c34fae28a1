// Brqjpeg: the JPEG converter the save routine starts. One argument, "bitmap,target": the
// bitmap to read (any BMP or PPM that TurboJPEG reads) and the JPEG file to write. The
// argument is split at its first comma, so the target may hold commas, blanks or a leading
// "-"; nothing in it is taken as an option.
//
// The JPEG goes to a new file beside the target that is renamed into place, so a failure
// leaves an existing file whole; a target that is a symbolic link is written through, the
// link staying as it was. Only a regular file is read as the bitmap: a pipe would hold the
// converter for ever. Exit codes: 0 written, 1 wrong argument, 2 bitmap not read, 3 not
// encoded, 4 not written.
#include <turbojpeg.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kQuality = 90;

int fail(int code, const std::string& what)
{
    std::fprintf(stderr, "Brqjpeg: %s\n", what.c_str());
    return code;
}

// The folder part of a path, "." when it has none.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The mode a new file gets (0666 less the umask), or the existing target's own.
mode_t modeFor(const std::string& target)
{
    struct stat st
    {
    };
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::uint32_t le(const unsigned char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// A 24-bit uncompressed bitmap file (what the program writes) seen in place: its rows are
// already TurboJPEG's BGR rows with a padded pitch, so nothing is read into memory or copied.
class MappedBitmap
{
public:
    // fd: the bitmap, open and known to be a regular file.
    explicit MappedBitmap(int fd)
    {
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 54) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE,
                             fd, 0);
            if (p != MAP_FAILED) {
                m_base = static_cast<const unsigned char*>(p);
                m_size = static_cast<std::size_t>(st.st_size);
            }
        }
        if (m_base)
            parse();
    }
    ~MappedBitmap()
    {
        if (m_base)
            ::munmap(const_cast<unsigned char*>(m_base), m_size);
    }
    MappedBitmap(const MappedBitmap&) = delete;
    MappedBitmap& operator=(const MappedBitmap&) = delete;

    bool usable() const { return m_pixels != nullptr; }
    const unsigned char* pixels() const { return m_pixels; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int pitch() const { return m_pitch; }
    bool bottomUp() const { return m_bottomUp; }

private:
    void parse()
    {
        const unsigned char* p = m_base;
        if (p[0] != 'B' || p[1] != 'M')
            return;
        const std::uint64_t offset = le(p + 10, 4);
        const std::uint32_t infoSize = le(p + 14, 4);
        const auto width = static_cast<std::int32_t>(le(p + 18, 4));
        const auto height = static_cast<std::int32_t>(le(p + 22, 4));
        if (infoSize < 40 || le(p + 26, 2) != 1 || le(p + 28, 2) != 24 || le(p + 30, 4) != 0)
            return;
        if (width <= 0 || height == 0 || height == INT32_MIN || width > 65500)
            return;
        const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
        const std::uint64_t pitch = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
        if (rows > 65500 || offset < 14 + infoSize || offset + pitch * rows > m_size)
            return;
        m_width = width;
        m_height = static_cast<int>(rows);
        m_pitch = static_cast<int>(pitch);
        m_bottomUp = height > 0;
        m_pixels = m_base + offset;
    }

    const unsigned char* m_base = nullptr;
    std::size_t m_size = 0;
    const unsigned char* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    bool m_bottomUp = true;
};

// The bitmap opened for reading when it is a regular file (or a link to one); -1 otherwise.
// Opened without waiting, so a pipe with no writer is refused instead of waited on.
int openRegular(const std::string& path, std::string* why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = "not a regular file";
        return -1;
    }
    return fd;
}

// The file a path leads to through its symbolic links, so the JPEG replaces that file and
// the link stays; a link to a file not there yet makes that file.
std::string followLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {
        };
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link)
            return path;
        const std::string target(link, static_cast<std::size_t>(n));
        path = target[0] == '/' ? target : folderOf(path) + "/" + target;
    }
    return path; // a loop: the rename below replaces the link rather than follow it for ever
}

bool writeAll(int fd, const unsigned char* data, unsigned long size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<unsigned long>(n);
    }
    return true;
}

// Writes the bytes to a fresh file beside the target and renames it over the target.
int writeBeside(const std::string& named, const unsigned char* data, unsigned long size)
{
    const std::string target = followLinks(named);
    std::string temp = folderOf(target) + "/.Brqjpeg-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(4, target + ": " + std::strerror(errno));
    const bool ok =
        writeAll(fd, data, size) && ::fchmod(fd, modeFor(target)) == 0 && ::fdatasync(fd) == 0;
    const int writeErrno = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(temp.c_str());
        return fail(4, target + ": " + std::strerror(ok ? errno : writeErrno));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temp.c_str());
        return fail(4, target + ": " + std::strerror(renameErrno));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail(1, "usage: Brqjpeg bitmap,target");
    const std::string argument = argv[1];
    const std::size_t comma = argument.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == argument.size())
        return fail(1, "the argument is \"bitmap,target\"");
    const std::string bitmap = argument.substr(0, comma);
    const std::string target = argument.substr(comma + 1);

    tjhandle encoder = tjInitCompress();
    if (!encoder)
        return fail(3, tjGetErrorStr2(nullptr));
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    int encoded = -1;
    std::string refused;
    const int bitmapFd = openRegular(bitmap, &refused);
    if (bitmapFd < 0) {
        tjDestroy(encoder);
        return fail(2, bitmap + ": " + refused);
    }
    {
        const MappedBitmap mapped(bitmapFd);
        ::close(bitmapFd);
        if (mapped.usable()) {
            encoded = tjCompress2(encoder, mapped.pixels(), mapped.width(), mapped.pitch(),
                                  mapped.height(), TJPF_BGR, &jpeg, &jpegSize, TJSAMP_420, kQuality,
                                  mapped.bottomUp() ? TJFLAG_BOTTOMUP : 0);
        } else {
            // Any other bitmap (palette, 32-bit, top-down variants) or a PPM: read it whole.
            int width = 0;
            int height = 0;
            int pixelFormat = TJPF_BGR;
            unsigned char* pixels =
                tjLoadImage(bitmap.c_str(), &width, 1, &height, &pixelFormat, 0);
            if (!pixels) {
                const std::string why = tjGetErrorStr2(nullptr);
                tjDestroy(encoder);
                return fail(2, bitmap + ": " + why);
            }
            encoded = tjCompress2(encoder, pixels, width, 0, height, pixelFormat, &jpeg, &jpegSize,
                                  TJSAMP_420, kQuality, 0);
            tjFree(pixels);
        }
    }
    if (encoded != 0) {
        const std::string why = tjGetErrorStr2(encoder);
        tjFree(jpeg);
        tjDestroy(encoder);
        return fail(3, why);
    }
    tjDestroy(encoder);

    const int written = writeBeside(target, jpeg, jpegSize);
    tjFree(jpeg);
    return written;
}
