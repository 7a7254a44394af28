#include "tiled/JsonDocuments.hpp"

#include "tiled/Json.hpp"

#include <utility>

namespace tiled {

TJsonDocuments::TJsonDocuments() = default;
TJsonDocuments::~TJsonDocuments() = default;

void TJsonDocuments::Swap(TJsonDocuments& other) noexcept
{
    std::swap(FDocuments, other.FDocuments);
}

TJsonDocuments::TLease::TLease(TJsonDocuments& documents) : FDocuments(documents)
{
    if (documents.FLent == documents.FDocuments.size())
        documents.FDocuments.push_back(std::make_unique<JsonDocument>());
    FDocument = documents.FDocuments[documents.FLent++].get();
}

TJsonDocuments::TLease::~TLease()
{
    // The file and what was read from it go with the load; the parser's buffers stay.
    FDocument->Unload();
    --FDocuments.FLent;
}

} // namespace tiled
