#pragma once
// The JSON documents a map document keeps from one load to the next, so that the parser's
// buffers, as large as the largest file read so far, are made once: one for the map file, one for
// the tileset files it names (read one after another while the map's is open), and so on down.

#include <cstddef>
#include <memory>
#include <vector>

namespace tiled {

class JsonDocument;

class TJsonDocuments {
public:
    TJsonDocuments();
    ~TJsonDocuments();
    TJsonDocuments(const TJsonDocuments&) = delete;
    TJsonDocuments& operator=(const TJsonDocuments&) = delete;

    // Exchanges the documents of two sets that lend none.
    void Swap(TJsonDocuments& other) noexcept;

    // A document of the set for one file, lent while the lease lives, which unloads it when it
    // ends; leases end in the reverse order of their making.
    class TLease {
    public:
        explicit TLease(TJsonDocuments& documents);
        ~TLease();
        TLease(const TLease&) = delete;
        TLease& operator=(const TLease&) = delete;
        JsonDocument& operator*() const { return *FDocument; }
        JsonDocument* operator->() const { return FDocument; }

    private:
        TJsonDocuments& FDocuments;
        JsonDocument* FDocument;
    };

private:
    std::vector<std::unique_ptr<JsonDocument>> FDocuments;
    std::size_t FLent = 0;
};

} // namespace tiled
