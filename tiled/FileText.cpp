#include "tiled/FileText.hpp"

#include "tiled/Errors.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiled {
namespace {

[[noreturn]] void RaiseOpenError(const std::string& fileName, int err)
{
    throw FileError("Cannot open file \"" + fileName + "\". " + std::strerror(err));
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

} // namespace

FileText ReadFileText(const std::string& fileName, std::size_t spare)
{
    FileHandle file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        RaiseOpenError(fileName, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        RaiseOpenError(fileName, errno);
    if (S_ISDIR(info.st_mode))
        RaiseOpenError(fileName, EISDIR);

    std::size_t capacity = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 4096;
    FileText text;
    text.data.reset(new char[capacity + 1 + spare]);
    for (;;) {
        // Asking for one byte more than the size finds the end of a file of the expected size
        // without growing the buffer for the final, empty read.
        const ssize_t n = ::read(file.get(), text.data.get() + text.size, capacity + 1 - text.size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseOpenError(fileName, errno);
        }
        if (n == 0)
            break;
        text.size += static_cast<std::size_t>(n);
        if (text.size > capacity) {
            // The file grew, or its size was unknown (a pipe): keep reading.
            std::unique_ptr<char[]> bigger(new char[capacity * 2 + 1 + spare]);
            std::memcpy(bigger.get(), text.data.get(), text.size);
            text.data = std::move(bigger);
            capacity *= 2;
        }
    }
    std::memset(text.data.get() + text.size, 0, spare);
    return text;
}

} // namespace tiled
