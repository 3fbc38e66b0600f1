#pragma once
// A growable bit buffer for messages and recordings: values are written at the end and read
// from a read offset, most significant bit first within each byte. Content up to 2048 bits stays
// in a buffer inside the object.
#include <cstdint>
#include <vector>

// Selects the constructor that reads a block in place instead of copying it.
struct BitStreamView
{
};

class BitStream
{
public:
    static constexpr std::int32_t kInternalBytes = 256;

    BitStream();
    // A stream for reading n stored bytes; the bytes are copied.
    BitStream(const std::uint8_t* bytes, std::uint32_t count);
    // A stream for reading n bytes where they are: the block must outlive the stream, which never
    // changes or frees it. A write first copies the bytes into storage of the stream's own.
    BitStream(BitStreamView, const std::uint8_t* bytes, std::uint32_t count);
    ~BitStream() = default;

    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    void Write(const void* bytes, std::uint32_t count);
    bool Read(void* bytes, std::uint32_t count);
    void Write0();
    void Write1();
    bool ReadBit(bool& bit);
    void WriteBits(const void* bytes, std::uint32_t bitCount);
    bool ReadBits(void* bytes, std::uint32_t bitCount);
    // An unsigned value of whole bytes (1, 2, 4, 8, 12 or 16; lowest byte first) with its high
    // zero bytes packed away.
    void WriteCompressed(const void* bytes, std::uint32_t sizeInBits);
    bool ReadCompressed(void* bytes, std::uint32_t sizeInBits);

    void AddBitsAndReallocate(std::int32_t bitCount);
    // Empties the stream for new content; its room stays.
    void Clear()
    {
        m_bitsUsed = 0;
        m_readOffset = 0;
    }
    // A copy of the content in a new block; returns the bits used.
    std::int32_t CopyData(std::vector<std::uint8_t>& out) const;

    std::int32_t GetBitsUsed() const { return m_bitsUsed; }
    std::int32_t GetBitsAllocated() const { return m_bitsAllocated; }
    std::int32_t GetReadOffset() const { return m_readOffset; }
    void SetReadOffset(std::int32_t offset) { m_readOffset = offset; }
    const std::uint8_t* GetData() const { return Data(); }
    bool UsesInternalBuffer() const { return !m_view && m_external.empty(); }
    bool OwnsData() const { return !m_view; }
    std::int32_t BitsLeft() const { return m_bitsUsed - m_readOffset; }

private:
    // Write paths make room first, which turns a view into owned storage.
    std::uint8_t* WriteData() { return m_external.empty() ? m_internal : m_external.data(); }
    const std::uint8_t* Data() const { return m_view ? m_view : (m_external.empty() ? m_internal : m_external.data()); }
    void OwnData();
    // Room for bitCount more bits; the common case, owned room to spare, costs one comparison.
    void MakeRoom(std::int32_t bitCount)
    {
        if (m_view || m_bitsUsed + bitCount > m_bitsAllocated)
        {
            AddBitsAndReallocate(bitCount);
        }
    }

    std::int32_t m_bitsUsed = 0;
    std::int32_t m_bitsAllocated = kInternalBytes * 8;
    std::int32_t m_readOffset = 0;
    std::uint8_t m_internal[kInternalBytes] = {};
    std::vector<std::uint8_t> m_external;
    const std::uint8_t* m_view = nullptr;
};
