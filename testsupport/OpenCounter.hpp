#pragma once
// Counts how often a file is opened, as the system tells it (inotify), for the tests and
// benchmarks that check a file is read once.

#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

class OpenCounter {
public:
    explicit OpenCounter(const std::string& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watching_ = fd_ >= 0 && ::inotify_add_watch(fd_, file.c_str(), IN_OPEN) >= 0;
    }
    ~OpenCounter()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // Whether the system watches the file; the counts mean nothing otherwise.
    bool Watching() const { return watching_; }

    // The opens since the last call.
    int Opens() const
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
        }
        return opens;
    }

private:
    int fd_;
    bool watching_ = false;
};

} // namespace testsupport
