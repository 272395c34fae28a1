// Brqjpeg: the JPEG converter the save routine starts. One argument, "bitmap,target": the
// bitmap to read (any BMP or PPM that TurboJPEG reads) and the JPEG file to write. The
// argument is split at its first comma, so the target may hold commas, blanks or a leading
// "-"; nothing in it is taken as an option.
//
// The JPEG goes to a new file beside the target that is renamed into place, so a failure
// leaves an existing file whole. Exit codes: 0 written, 1 wrong argument, 2 bitmap not read,
// 3 not encoded, 4 not written.
#include <turbojpeg.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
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
int writeBeside(const std::string& target, const unsigned char* data, unsigned long size)
{
    std::string temp = folderOf(target) + "/.Brqjpeg-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(4, target + ": " + std::strerror(errno));
    const bool ok =
        writeAll(fd, data, size) && ::fchmod(fd, modeFor(target)) == 0 && ::fsync(fd) == 0;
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

    tjhandle loader = tjInitCompress();
    if (!loader)
        return fail(3, tjGetErrorStr2(nullptr));
    int width = 0;
    int height = 0;
    int pixelFormat = TJPF_BGR;
    unsigned char* pixels = tjLoadImage(bitmap.c_str(), &width, 1, &height, &pixelFormat, 0);
    if (!pixels) {
        const std::string why = tjGetErrorStr2(nullptr);
        tjDestroy(loader);
        return fail(2, bitmap + ": " + why);
    }

    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int encoded = tjCompress2(loader, pixels, width, 0, height, pixelFormat, &jpeg, &jpegSize,
                                    TJSAMP_420, kQuality, 0);
    tjFree(pixels);
    if (encoded != 0) {
        const std::string why = tjGetErrorStr2(loader);
        tjFree(jpeg);
        tjDestroy(loader);
        return fail(3, why);
    }
    tjDestroy(loader);

    const int written = writeBeside(target, jpeg, jpegSize);
    tjFree(jpeg);
    return written;
}
