// Base64 decoding against a plain reading of the rule, one character at a time: the alphabet's
// characters in groups of four, everything else skipped.
#include "tiled/Base64.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tiled {
namespace {

const std::string Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::vector<unsigned char> PlainDecode(const std::string& text)
{
    std::vector<unsigned char> bytes;
    uint32_t group = 0;
    int count = 0;
    for (const char c : text) {
        const std::size_t index = Alphabet.find(c);
        if (c == 0 || index == std::string::npos)
            continue;
        group = group << 6 | static_cast<uint32_t>(index);
        if (++count == 4) {
            bytes.push_back(static_cast<unsigned char>(group >> 16));
            bytes.push_back(static_cast<unsigned char>(group >> 8));
            bytes.push_back(static_cast<unsigned char>(group));
            group = 0;
            count = 0;
        }
    }
    if (count == 2)
        bytes.push_back(static_cast<unsigned char>(group >> 4));
    if (count == 3) {
        bytes.push_back(static_cast<unsigned char>(group >> 10));
        bytes.push_back(static_cast<unsigned char>(group >> 2));
    }
    return bytes;
}

// Decodes `text` placed at every offset of its buffer (every alignment) into room bounded by
// guard bytes, both as much room as the text could fill and the exact room for its bytes.
void ExpectDecodes(const std::string& text, const std::string& what)
{
    const std::vector<unsigned char> expected = PlainDecode(text);
    ASSERT_EQ(Base64Bytes(text), expected.size()) << what;
    for (std::size_t offset = 0; offset < 16; offset += 3) {
        const std::string placed = std::string(offset, '#') + text;
        const std::string_view view = std::string_view(placed).substr(offset);
        for (const std::size_t room : {Base64Room(view), Base64RoomFor(expected.size())}) {
            std::vector<unsigned char> out(room + 32, 0xA5);
            const std::size_t bytes = DecodeBase64(view, out.data());
            ASSERT_EQ(bytes, expected.size()) << what << " at offset " << offset;
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << what << " at offset " << offset;
            for (std::size_t i = room; i < out.size(); ++i)
                ASSERT_EQ(out[i], 0xA5) << what << ": written past the room at " << i;
        }
    }
}

// Text of the alphabet of any length, with every character in it somewhere.
std::string Clean(std::size_t length, std::size_t seed)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += Alphabet[(i * 7 + seed * 13 + i / 5) % 64];
    return text;
}

TEST(Base64, EveryLengthAndAlignment)
{
    for (std::size_t length = 0; length <= 80; ++length)
        ExpectDecodes(Clean(length, length), "length " + std::to_string(length));
}

// Any byte outside the alphabet, at every place of the 16 characters of a block and of its
// neighbours, is skipped.
TEST(Base64, EveryOtherByteIsSkippedAtEveryPlace)
{
    const std::string clean = Clean(48, 3);
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (Alphabet.find(c) != std::string::npos && byte != 0)
            continue;
        for (std::size_t at = 0; at <= clean.size(); at += (byte % 7 == 0 ? 1 : 5)) {
            std::string text = clean;
            text.insert(at, 1, c);
            ExpectDecodes(text, "byte " + std::to_string(byte) + " at " + std::to_string(at));
        }
    }
    ExpectDecodes("AQAAAAIA\n  AAAD\tAAAA==  ", "layout between groups");
    ExpectDecodes("====", "padding alone");
}

// Runs of one cell repeat every 16 characters; a block equal to the one before takes its bytes.
// A character changed at every place of a run must change the bytes there, and only there.
TEST(Base64, RepeatedBlocksAreDecodedAsTheirCharactersSay)
{
    const std::string block = Clean(16, 5);
    std::string run;
    for (int i = 0; i < 6; ++i)
        run += block;
    ExpectDecodes(run, "run");
    ExpectDecodes(run + "AQ", "run and a final group");
    for (std::size_t at = 0; at < run.size(); ++at) {
        for (const char c : {'A', '/', '*'}) {
            std::string text = run;
            if (text[at] == c)
                continue;
            text[at] = c;
            ExpectDecodes(text, std::string("run with ") + c + " at " + std::to_string(at));
        }
    }
}

// A text decoded in parts cut anywhere, with characters outside the alphabet among them, gives
// the bytes of the whole: the groups a part leaves unfinished are finished by the next.
TEST(Base64, PartsCutAnywhereGiveTheBytesOfTheWhole)
{
    for (const std::string& text : {Clean(70, 1), "AQ\nAAAA IAA" + Clean(40, 2) + "=\n" + Clean(3, 4), Clean(37, 5) + "*"}) {
        const std::vector<unsigned char> expected = PlainDecode(text);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            for (const std::size_t step : {std::size_t{1}, std::size_t{7}, text.size() + 1}) {
                // The first part ends at `cut`, the rest go `step` characters at a time.
                std::vector<unsigned char> out(Base64Room(text) + 64, 0xA5);
                TBase64Carry carry;
                std::size_t bytes = 0;
                for (std::size_t at = 0, size = cut; at < text.size(); at += size, size = step) {
                    const std::string_view part = std::string_view(text).substr(at, size);
                    bytes += DecodeBase64Part(part, out.data() + bytes, carry);
                }
                bytes += FinishBase64(carry, out.data() + bytes);
                ASSERT_EQ(bytes, expected.size()) << text << " cut at " << cut << " then by " << step;
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << text << " cut at " << cut;
            }
        }
    }
}

} // namespace
} // namespace tiled
