#pragma once
// The "COMP" container: the tag, then the bytes of the LZMA SDK's one-call x86 coder
// (filter byte, five LZMA property bytes, 64-bit unpacked size, raw LZMA stream of the
// x86-filtered content). Compression owns the packed or unpacked block of one operation.
#include <cstdint>
#include <string>
#include <vector>

class File;

class Compression
{
public:
    static constexpr std::uint32_t kHeaderSize = 14; // filter byte, properties, size
    // Unpacked sizes above this are refused as damaged rather than allocated.
    static constexpr std::uint32_t kMaxUnpackedSize = 1024u * 1024u * 1024u;

    Compression() = default;
    virtual ~Compression() = default;

    // Packs n bytes; fails when the packed form would not fit in 1.05 x n bytes.
    bool Compress(std::uint32_t size, const std::uint8_t* input);
    // Unpacks the container bytes that follow the "COMP" tag.
    bool Decompress(std::uint32_t size, const std::uint8_t* container);
    // Reads the whole source and appends its packed form to the destination.
    static bool CompressFile(File* source, Compression& compression, File* destination);

    const std::uint8_t* GetBuffer() const { return m_buffer.data(); }
    std::uint32_t GetSize() const { return m_size; }
    std::vector<std::uint8_t>& Buffer() { return m_buffer; }

    // Why the last Decompress failed, for the reader's log line.
    const std::wstring& GetError() const { return m_error; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::uint32_t m_size = 0;
    std::wstring m_error;
};

// True when the bytes start with the "COMP" tag.
bool HasCompressionTag(const std::uint8_t* bytes, std::size_t size);

// Reads a whole file that may be packed: a "COMP" file is unpacked, any other is taken as it
// is. False (with a reason) when the file cannot be read or its container does not unpack.
// With packedOnly, a file without the tag is refused as well.
// wasPacked tells whether the file carried the tag.
bool ReadPackedOrPlainFile(const std::wstring& path, std::vector<std::uint8_t>& out, bool packedOnly,
                           std::wstring* reason = nullptr, bool* wasPacked = nullptr);
// The same over bytes already in memory.
bool UnpackIfPacked(std::vector<std::uint8_t>& bytes, std::wstring* reason = nullptr);
