#pragma once
// The binary shader files' strings, words and blocks on an engine byte stream: every count and
// value is a little-endian 32-bit word. Strings and blocks are owned by their slot and allocated
// with new[].
#include <cstdint>

class NiBinaryStream;

// The length (0 for null), then the characters without terminator.
bool WriteStreamString(NiBinaryStream& stream, const char* text);
bool WriteStreamUInt(NiBinaryStream& stream, std::uint32_t value);
// The size, then the bytes (none for 0).
bool WriteStreamBlock(NiBinaryStream& stream, const void* data, std::uint32_t size);

// A stored length 0 leaves the slot as it was. Otherwise the old string goes and the new one is
// read and terminated; a short read leaves what arrived in the slot and answers false. The
// length is never trusted for the allocation: a length beyond the stream's end costs only the
// bytes that are there.
bool ReadStreamString(NiBinaryStream& stream, char*& slot);
bool ReadStreamUInts(NiBinaryStream& stream, std::uint32_t* destination, std::uint32_t count);
// A stored size 0 gives null. Otherwise the old block goes and the new one is read; a size beyond
// the stream's end answers false with null in the slot.
bool ReadStreamBlock(NiBinaryStream& stream, std::uint8_t*& slot, std::uint32_t& size);
