#pragma once
// Error types of the compressor. Every failure carries the text shown to the user.
#include <stdexcept>
#include <string>

namespace compressor {

// Common base, so a caller can catch every compressor failure in one place.
class CompressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// LZH coder failures (tables cannot be obtained).
class ElzhException : public CompressError {
public:
    using CompressError::CompressError;
};

// LZRW1/KH block coder failures (hash table cannot be obtained).
class ELzrw1KHCompressor : public CompressError {
public:
    using CompressError::CompressError;
};

// Container failures: I/O, header, sizes.
class ELzrw1Exception : public CompressError {
public:
    using CompressError::CompressError;
};

// Container whose header or body is damaged in a way the size check alone cannot
// catch: impossible original size, body too short for what it decodes, block
// items or framing running out of bounds.
class ELzrw1Damaged : public ELzrw1Exception {
public:
    using ELzrw1Exception::ELzrw1Exception;
};

}  // namespace compressor
