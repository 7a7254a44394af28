// A walk over the blocks of deflate data (RFC 1951) that reads their headers and codes and, where
// a block may hold a symbol zlib refuses, its symbols, without making any output.

#include "tiled/DeflateCheck.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tiled {
namespace {

// The data's bits, least significant first, as deflate packs them. Bits past the end read as
// zero; Overrun tells whether any of them were taken.
class BitReader {
public:
    explicit BitReader(std::string_view data)
        : FNext(reinterpret_cast<const unsigned char*>(data.data())), FEnd(FNext + data.size())
    {
    }

    // Makes the next `count` bits (at most 56) ready for Bits and Drop.
    void Ensure(int count)
    {
        if (FCount < count)
            Refill();
    }
    // The next `count` of the bits made ready, without taking them.
    uint32_t Bits(int count) const { return static_cast<uint32_t>(FBits & ((uint64_t{1} << count) - 1)); }
    void Drop(int count)
    {
        FBits >>= count;
        FCount -= count;
    }
    // The next `count` bits (at most 32), taken.
    uint32_t Take(int count)
    {
        Ensure(count);
        const uint32_t bits = Bits(count);
        Drop(count);
        return bits;
    }
    // Skips to the next byte boundary, then `bytes` whole bytes.
    void SkipBytes(std::size_t bytes)
    {
        Drop(FCount % 8);
        for (; bytes > 0 && FCount > 0; --bytes)
            Drop(8);
        if (bytes > 0)
            FBits = 0; // what was loaded past the buffered bytes is skipped too
        const std::size_t left = static_cast<std::size_t>(FEnd - FNext);
        FPadding += static_cast<int64_t>(8 * (bytes - std::min(bytes, left)));
        FNext += std::min(bytes, left);
    }
    bool Overrun() const { return FPadding > FCount; }

private:
    // At least 56 bits in FBits: eight bytes in one load where the data has them. Bits above
    // FCount are the data's next bits, or zero, so that loading them again changes nothing.
    void Refill()
    {
        if (FEnd - FNext >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, FNext, 8);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap64(word);
            FBits |= word << FCount;
            FNext += (63 - FCount) / 8;
            FCount |= 56;
            return;
        }
        for (; FCount <= 56; FCount += 8) {
            if (FNext < FEnd)
                FBits |= uint64_t{*FNext++} << FCount;
            else
                FPadding += 8;
        }
    }

    const unsigned char* FNext;
    const unsigned char* const FEnd;
    uint64_t FBits = 0;
    int FCount = 0;       // bits in FBits
    int64_t FPadding = 0; // zero bits put in FBits past the end
};

constexpr int MaxCodeLength = 15;
// Codewords up to this long are read with one table lookup; longer ones bit by bit.
constexpr int LookupBits = 10;

// Symbols with a meaning: literals, the end of the block and the lengths up to 285; distances up
// to 29. The fixed codes have two more of each, which zlib refuses.
constexpr int EndOfBlock = 256;
constexpr int LastLengthSymbol = 285;
constexpr int LastDistanceSymbol = 29;
constexpr uint8_t LengthExtraBits[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t DistanceExtraBits[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The extra bits that follow a symbol's codeword: of the lengths after the end of the block, of
// every distance, of none of the code lengths' code (whose own its reader takes).
enum class Extra : uint8_t { None, Lengths, Distances };

int ExtraBits(Extra extra, int symbol)
{
    if (extra == Extra::Lengths)
        return symbol > EndOfBlock && symbol <= LastLengthSymbol ? LengthExtraBits[symbol - EndOfBlock - 1] : 0;
    if (extra == Extra::Distances)
        return symbol >= 0 && symbol <= LastDistanceSymbol ? DistanceExtraBits[symbol] : 0;
    return 0;
}

// A canonical Huffman code (RFC 1951, 3.2.2) made from its codeword lengths. A symbol is read
// together with its extra bits, which make no symbol.
class HuffmanCode {
public:
    // False unless the lengths make a complete code. zlib reads some incomplete codes by rules of
    // its own, and libdeflate by others.
    // `read`: whether symbols will be read with it; a code that is only checked needs no tables.
    bool Build(const uint8_t* lengths, int symbols, Extra extra = Extra::None, bool read = true)
    {
        FExtra = extra;
        FCounts.fill(0);
        for (int symbol = 0; symbol < symbols; ++symbol)
            ++FCounts[lengths[symbol]];
        FCounts[0] = 0;
        int left = 1;
        for (int length = 1; length <= MaxCodeLength; ++length) {
            left = 2 * left - FCounts[length];
            if (left < 0)
                return false;
        }
        if (left != 0)
            return false;
        if (!read)
            return true;
        std::array<uint16_t, MaxCodeLength + 1> next{};
        for (int length = 1; length < MaxCodeLength; ++length)
            next[length + 1] = static_cast<uint16_t>(next[length] + FCounts[length]);
        for (int symbol = 0; symbol < symbols; ++symbol) {
            if (lengths[symbol] != 0)
                FSymbols[next[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
        }
        FillLookup();
        return true;
    }

    // The next symbol, from MaxCodeLength bits and its extra bits made ready; -1 only past what
    // the code covers, which a complete code never leaves.
    int Decode(BitReader& in) const
    {
        const uint16_t entry = FLookup[in.Bits(LookupBits)];
        if (entry == 0) {
            const int symbol = DecodeLong(in);
            in.Drop(ExtraBits(FExtra, symbol));
            return symbol;
        }
        in.Drop(entry & 31);
        return entry >> 5;
    }

private:
    // Each codeword of up to LookupBits, bits reversed as they arrive, fills every entry that
    // starts with it: symbol << 5 | the bits of the codeword and its extra bits. Entries that
    // start longer codewords stay 0.
    void FillLookup()
    {
        FLookup.fill(0);
        uint32_t code = 0;
        int index = 0;
        for (int length = 1; length <= LookupBits; ++length, code <<= 1) {
            for (int k = 0; k < FCounts[length]; ++k, ++code, ++index) {
                uint32_t reversed = 0;
                for (int bit = 0; bit < length; ++bit)
                    reversed |= ((code >> bit) & 1u) << (length - 1 - bit);
                const int symbol = FSymbols[static_cast<std::size_t>(index)];
                const auto entry = static_cast<uint16_t>(symbol << 5 | (length + ExtraBits(FExtra, symbol)));
                for (uint32_t at = reversed; at < FLookup.size(); at += uint32_t{1} << length)
                    FLookup[at] = entry;
            }
        }
    }

    int DecodeLong(BitReader& in) const
    {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= MaxCodeLength; ++length) {
            code |= static_cast<int>(in.Bits(1));
            in.Drop(1);
            const int count = FCounts[length];
            if (code - first < count)
                return FSymbols[static_cast<std::size_t>(index + code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

    // Left unset until Build fills them: a walk makes two codes per call and most never need
    // theirs.
    std::array<uint16_t, MaxCodeLength + 1> FCounts;
    std::array<uint16_t, 288> FSymbols; // by codeword
    std::array<uint16_t, 1 << LookupBits> FLookup;
    Extra FExtra = Extra::None;
};


const HuffmanCode& FixedLengthCode()
{
    static const HuffmanCode code = [] {
        std::array<uint8_t, 288> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.end(), 8);
        HuffmanCode fixed;
        fixed.Build(lengths.data(), static_cast<int>(lengths.size()), Extra::Lengths);
        return fixed;
    }();
    return code;
}

const HuffmanCode& FixedDistanceCode()
{
    static const HuffmanCode code = [] {
        std::array<uint8_t, 32> lengths{};
        lengths.fill(5);
        HuffmanCode fixed;
        fixed.Build(lengths.data(), static_cast<int>(lengths.size()), Extra::Distances);
        return fixed;
    }();
    return code;
}

// Reads a block's symbols up to its end; false at a symbol without a meaning.
bool SymbolsHaveMeanings(BitReader& in, const HuffmanCode& lengthCode, const HuffmanCode& distanceCode)
{
    for (;;) {
        // A length codeword with its extra bits, then a distance codeword with its own.
        in.Ensure(2 * MaxCodeLength + 5 + 13);
        const int symbol = lengthCode.Decode(in);
        if (in.Overrun())
            return false;
        if (symbol < EndOfBlock)
            continue;
        if (symbol == EndOfBlock)
            return true;
        if (symbol > LastLengthSymbol)
            return false;
        const int distance = distanceCode.Decode(in);
        if (distance < 0 || distance > LastDistanceSymbol)
            return false;
    }
}

// A dynamic block's header (RFC 1951, 3.2.7): false unless it declares at most the codes that
// have a meaning and its three codes are complete.
// `read`: whether the block's symbols will be read with the codes.
bool ReadDynamicCodes(BitReader& in, HuffmanCode& lengthCode, HuffmanCode& distanceCode, bool read)
{
    const int lengthCodes = static_cast<int>(in.Take(5)) + 257;
    const int distanceCodes = static_cast<int>(in.Take(5)) + 1;
    const int codeLengthCodes = static_cast<int>(in.Take(4)) + 4;
    if (lengthCodes > LastLengthSymbol + 1 || distanceCodes > LastDistanceSymbol + 1)
        return false;
    static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<uint8_t, 19> codeLengthLengths{};
    for (int i = 0; i < codeLengthCodes; ++i)
        codeLengthLengths[order[i]] = static_cast<uint8_t>(in.Take(3));
    HuffmanCode codeLengthCode;
    if (!codeLengthCode.Build(codeLengthLengths.data(), static_cast<int>(codeLengthLengths.size())))
        return false;

    std::array<uint8_t, LastLengthSymbol + 1 + LastDistanceSymbol + 1> lengths{};
    const int total = lengthCodes + distanceCodes;
    for (int i = 0; i < total;) {
        in.Ensure(MaxCodeLength);
        const int symbol = codeLengthCode.Decode(in);
        if (symbol < 16) {
            lengths[static_cast<std::size_t>(i++)] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        int times = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            repeated = lengths[static_cast<std::size_t>(i - 1)];
            times = 3 + static_cast<int>(in.Take(2));
        } else {
            times = symbol == 17 ? 3 + static_cast<int>(in.Take(3)) : 11 + static_cast<int>(in.Take(7));
        }
        if (i + times > total)
            return false;
        std::fill_n(lengths.begin() + i, times, repeated);
        i += times;
    }
    return !in.Overrun() && lengthCode.Build(lengths.data(), lengthCodes, Extra::Lengths, read) &&
           distanceCode.Build(lengths.data() + lengthCodes, distanceCodes, Extra::Distances, read);
}

// Where the deflate data of a gzip member starts (RFC 1952, 2.3.1): after the fixed ten bytes and
// the optional fields its flags name.
std::size_t GzipHeaderSize(std::string_view stream)
{
    if (stream.size() < 10)
        return stream.size();
    const auto flags = static_cast<unsigned char>(stream[3]);
    std::size_t at = 10;
    if ((flags & 0x04) != 0 && at + 2 <= stream.size()) // extra field, its length first
        at += 2 + (static_cast<unsigned char>(stream[at]) | std::size_t{static_cast<unsigned char>(stream[at + 1])} << 8);
    for (const int text : {0x08, 0x10}) { // name, comment: zero-terminated
        if ((flags & text) != 0 && at < stream.size())
            at = std::min(stream.find('\0', at), stream.size() - 1) + 1;
    }
    if ((flags & 0x02) != 0) // the header's own checksum
        at += 2;
    return std::min(at, stream.size());
}

} // namespace

bool ZlibReadsAlike(std::string_view stream, bool gzip)
{
    BitReader in(stream.substr(gzip ? GzipHeaderSize(stream) : std::min<std::size_t>(2, stream.size())));
    HuffmanCode lengthCode;
    HuffmanCode distanceCode;
    for (;;) {
        const bool last = in.Take(1) != 0;
        switch (in.Take(2)) {
        case 0: {
            in.SkipBytes(0);
            const uint32_t length = in.Take(16);
            in.Take(16); // its complement, which libdeflate checks as zlib does
            in.SkipBytes(length);
            break;
        }
        case 1:
            if (!SymbolsHaveMeanings(in, FixedLengthCode(), FixedDistanceCode()))
                return false;
            break;
        case 2:
            if (!ReadDynamicCodes(in, lengthCode, distanceCode, !last))
                return false;
            // Such codes give only symbols with a meaning: the symbols matter only for where the
            // block ends, so the last block is not read.
            if (!last && !SymbolsHaveMeanings(in, lengthCode, distanceCode))
                return false;
            break;
        default:
            return false;
        }
        if (in.Overrun())
            return false;
        if (last)
            return true;
    }
}

} // namespace tiled
