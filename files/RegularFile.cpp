#include "files/RegularFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

bool IsRegular(const struct stat& info, std::string& reason)
{
    if (S_ISREG(info.st_mode))
        return true;
    reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
    return false;
}

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The file was opened with O_NONBLOCK, since opening a FIFO for reading waits for a writer
// without it. Once the file is known to be regular the flag is cleared again, so that reading
// waits for a slow disk as it should.
bool CheckRegular(int fd, struct stat& info, std::string& reason)
{
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!IsRegular(info, reason))
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

std::optional<TFileBytes> ReadRegularFile(const std::string& fileName, std::string& reason, std::size_t spare,
                                          std::size_t limit)
{
    // Looked at before it is opened, since opening a device can do things of its own; and again
    // once it is open, since the name may have come to mean another file in between.
    struct stat named {};
    if (::stat(fileName.c_str(), &named) == 0 && !IsRegular(named, reason))
        return std::nullopt;
    const FileHandle file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (!CheckRegular(file.get(), info, reason))
        return std::nullopt;

    TFileBytes bytes;
    const auto size = std::min(static_cast<std::size_t>(info.st_size), limit);
    bytes.Data.reset(new char[size + spare]);
    // A file that shrank since it was opened ends early; one that grew is read only as far as
    // it was long then.
    while (bytes.Size < size) {
        const ssize_t n = ::read(file.get(), bytes.Data.get() + bytes.Size, size - bytes.Size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.Size += static_cast<std::size_t>(n);
    }
    std::memset(bytes.Data.get() + bytes.Size, 0, size + spare - bytes.Size);
    return bytes;
}

} // namespace files
