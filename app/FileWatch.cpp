#include "app/FileWatch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace app {

namespace {

// Written and closed, moved in or out, created, removed: a save by any editor is one of these.
constexpr uint32_t Changes = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

} // namespace

TFileWatch::TFileWatch() : FDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

TFileWatch::~TFileWatch()
{
    if (FDescriptor >= 0)
        close(FDescriptor);
}

void TFileWatch::Forget()
{
    for (const auto& [watch, names] : FFolders)
        inotify_rm_watch(FDescriptor, watch);
    FFolders.clear();
    Changed(); // drops what the kernel still holds for the old watches
}

void TFileWatch::Watch(const std::vector<std::string>& files)
{
    if (FDescriptor < 0)
        return;
    Forget();
    std::map<std::string, std::unordered_set<std::string>> byFolder;
    for (const std::string& file : files) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(file, error).lexically_normal();
        if (error || !path.has_filename())
            continue;
        byFolder[path.parent_path().string()].insert(path.filename().string());
    }
    for (auto& [folder, names] : byFolder) {
        const int watch = inotify_add_watch(FDescriptor, folder.c_str(), Changes | IN_ONLYDIR);
        // Two folder names may be one folder: the kernel hands back the same watch.
        if (watch >= 0)
            FFolders[watch].merge(names);
    }
}

bool TFileWatch::Changed()
{
    if (FDescriptor < 0)
        return false;
    bool changed = false;
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t length = read(FDescriptor, buffer.data(), buffer.size());
        if (length <= 0)
            return changed;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            const auto folder = FFolders.find(event.wd);
            // A folder watched and then dropped still reports its removal, which is no news.
            if (folder == FFolders.end() || event.len == 0)
                continue;
            if (folder->second.count(std::string(name, strnlen(name, event.len))) != 0)
                changed = true;
        }
    }
}

} // namespace app
