#pragma once
// Every failure of loading or drawing a map is one of these. They carry the message the user
// sees; nothing in the reader catches them, so the first error ends the load.

#include <stdexcept>
#include <string>

namespace tiled {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that should have been a number ("'x' is not a valid integer value").
class ConvertError : public Error {
public:
    using Error::Error;
};

// A document that is well-formed but not what the reader expects (wrong root element, a layer
// data encoding or compression it does not know).
class FormatError : public Error {
public:
    using Error::Error;
};

// The XML itself is malformed; the message names the file, the parser's reason and the offset.
class XmlError : public Error {
public:
    using Error::Error;
};

// Compressed layer data that cannot be decompressed; the message is the decompressor's own text
// (zlib's or zstd's).
class DecompressionError : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened or read; the message names the file and the system's reason.
class FileError : public Error {
public:
    using Error::Error;
};

} // namespace tiled
