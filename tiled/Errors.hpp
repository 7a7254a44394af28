#pragma once
// Every failure of loading or drawing a map is one of these. They carry the message the user
// sees; nothing in the reader catches them, so the first error ends the load.

#include <new>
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

// A document that is well-formed but not what the reader expects (wrong root element, a JSON value
// of the wrong kind for its key, a layer data encoding or compression it does not know).
class FormatError : public Error {
public:
    using Error::Error;
};

// The XML itself is malformed; the message names the file, the parser's reason and the offset.
class XmlError : public Error {
public:
    using Error::Error;
};

// The file is not JSON (or ends early); the message names the file, the parser's reason and the
// offset.
class JsonError : public Error {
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

// The system would not give the memory that reading a file took; the message names the file.
class OutOfMemoryError : public Error {
public:
    using Error::Error;
};

// Runs `read`, which reads `fileName`: running out of memory there becomes an OutOfMemoryError
// naming the file, so that it is reported like any other failed load.
template <typename Read> void ReadNamingMemoryFailure(const std::string& fileName, Read&& read)
{
    try {
        read();
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError("Not enough memory to load \"" + fileName + "\"");
    }
}

} // namespace tiled
