#pragma once
// Whether zlib would inflate a stream that libdeflate has inflated. libdeflate is lenient where
// zlib is not: it reads the reserved length symbols 286 and 287 (as length 258) and the reserved
// distance symbols 30 and 31 of fixed-code blocks, takes dynamic blocks that declare up to 288
// length and 32 distance codes, and reads the codeword that an incomplete code leaves unused as
// that code's one symbol. zlib calls all of these a "data error".

#include <string_view>

namespace tiled {

// `stream` is a zlib (RFC 1950) or gzip (RFC 1952) stream that libdeflate has inflated whole.
// True only when its blocks hold nothing that libdeflate and zlib read differently: stored
// blocks, fixed-code blocks whose symbols all have a meaning, and dynamic blocks with complete
// codes of at most 286 length and 30 distance codes. Every stream of those is one that zlib
// inflates to the same bytes. False may be said of a stream zlib also reads (an incomplete code
// that is never read wrongly); zlib then inflates it again, by its own rules.
bool ZlibReadsAlike(std::string_view stream, bool gzip);

} // namespace tiled
