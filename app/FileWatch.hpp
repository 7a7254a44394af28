#pragma once
// Tells when any of a set of files changes on disk: written, replaced by another file moved over
// it (as editors save), created or removed. The kernel queues the news (inotify on the files'
// folders); asking costs one read that never waits, and no file is opened or read.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace app {

class TFileWatch {
public:
    TFileWatch();
    ~TFileWatch();
    TFileWatch(const TFileWatch&) = delete;
    TFileWatch& operator=(const TFileWatch&) = delete;

    // Follows these files from now on instead of the earlier ones; news of the earlier ones still
    // queued is dropped. Folders that cannot be watched (missing, unreadable) are left out.
    void Watch(const std::vector<std::string>& files);
    // Whether a followed file changed since the last call.
    bool Changed();

private:
    void Forget();

    int FDescriptor = -1;
    // Watch descriptor -> names of the followed files in that folder.
    std::unordered_map<int, std::unordered_set<std::string>> FFolders;
};

} // namespace app
