#pragma once
// What every message write and read works on: a bit stream and two flags, `borrowed` (the bit
// stream belongs to someone else) and `packed` (small values lose their high zero bytes). Writer
// and reader must agree on `packed`.
//
// On the wire multi-byte values go lowest byte first and the bits of each byte highest first, at
// any bit position. Lists carry a 16-bit count, texts a 16-bit length that counts the closing
// zero byte; wide texts travel as narrow Windows-1252 text. Narrow texts are carried only by
// plain streams: a packed stream writes nothing for them and fails to read them.
//
// Peers are not trusted: every read stays within the bits written, a count or length beyond what
// is left fails before anything is sized, and a failed read returns false. Writes of texts and
// lists longer than the length and count fields can hold are cut, with a console line, so what is
// written always reads back.
#include <cstdint>
#include <string>
#include <vector>

class BitStream;
class NiColorA;
class NiPoint3;
struct cPosition;

class NetStream
{
public:
    // The largest list and the longest narrow text (without its closing zero) a message carries.
    static constexpr std::uint32_t kMaxListCount = 65535;
    static constexpr std::uint32_t kMaxTextBytes = 65534;

    NetStream() = default;
    NetStream(BitStream* stream, bool borrowedStream, bool packedForms);
    // Deletes the bit stream unless it is borrowed.
    ~NetStream();
    NetStream(const NetStream&) = delete;
    NetStream& operator=(const NetStream&) = delete;

    // Deletes the bit stream unless it is borrowed; either way the stream has none afterwards.
    void DestroyBitStream();
    // fresh: replaces the bit stream by a new empty one of its own; otherwise empties the current
    // one (bits used and read offset back to 0), keeping its room.
    void ResetBitStream(bool fresh);
    // Drops the current bit stream as DestroyBitStream does and takes the given one, owned or
    // borrowed as `borrowed` says.
    void SetBitStream(BitStream* stream);

    // Bits left to read; 0 without a bit stream.
    std::int32_t BitsLeft() const;

    void Write(bool value);
    void Write(char value);
    void Write(signed char value);
    void Write(unsigned char value);
    void Write(std::int16_t value);
    void Write(std::uint16_t value);
    void Write(std::int32_t value);
    void Write(std::uint32_t value);
    void Write(std::int64_t value);
    void Write(float value);
    void Write(double value);
    // The 128-bit form: the four floats as one 16-byte unit.
    void Write(const NiColorA& value);
    void Write(const NiPoint3& value);
    void Write(const cPosition& value);
    void Write(const std::string& value);
    void Write(const std::wstring& value);
    // A text literal would otherwise go out as a bool.
    void Write(const char*) = delete;
    void Write(const wchar_t*) = delete;

    void Write(const std::vector<bool>& list);
    void Write(const std::vector<char>& list);
    void Write(const std::vector<signed char>& list);
    void Write(const std::vector<unsigned char>& list);
    void Write(const std::vector<std::int16_t>& list);
    void Write(const std::vector<std::uint16_t>& list);
    void Write(const std::vector<std::int32_t>& list);
    void Write(const std::vector<std::uint32_t>& list);
    void Write(const std::vector<std::int64_t>& list);
    void Write(const std::vector<float>& list);
    void Write(const std::vector<double>& list);
    void Write(const std::vector<cPosition>& list);
    void Write(const std::vector<std::string>& list);
    void Write(const std::vector<std::wstring>& list);

    bool Read(bool& value);
    bool Read(char& value);
    bool Read(signed char& value);
    bool Read(unsigned char& value);
    bool Read(std::int16_t& value);
    bool Read(std::uint16_t& value);
    bool Read(std::int32_t& value);
    bool Read(std::uint32_t& value);
    bool Read(std::int64_t& value);
    bool Read(float& value);
    bool Read(double& value);
    bool Read(NiColorA& value);
    bool Read(NiPoint3& value);
    bool Read(cPosition& value);
    bool Read(std::string& value);
    bool Read(std::wstring& value);

    // A list whose count cannot be read comes back empty, and that is a success (a message may
    // end before an optional list); elements that cannot be read are a failure.
    bool Read(std::vector<bool>& list);
    bool Read(std::vector<char>& list);
    bool Read(std::vector<signed char>& list);
    bool Read(std::vector<unsigned char>& list);
    bool Read(std::vector<std::int16_t>& list);
    bool Read(std::vector<std::uint16_t>& list);
    bool Read(std::vector<std::int32_t>& list);
    bool Read(std::vector<std::uint32_t>& list);
    bool Read(std::vector<std::int64_t>& list);
    bool Read(std::vector<float>& list);
    bool Read(std::vector<double>& list);
    bool Read(std::vector<cPosition>& list);
    bool Read(std::vector<std::string>& list);
    bool Read(std::vector<std::wstring>& list);

    // The raw tail: bytes without a length, the last thing of a message. Reading takes every
    // whole byte that is left (none is a valid tail, at any bit position).
    void WriteRaw(const void* bytes, std::uint32_t count);
    bool ReadRaw(std::vector<std::uint8_t>& bytes);

    BitStream* bitStream = nullptr;
    bool borrowed = false;
    bool packed = false;

private:
    void WriteText(const std::string& narrow, bool packedLength);
    bool ReadText(std::string& narrow, bool packedLength);
    // The list count in the 16-bit form of the stream's mode, cut to kMaxListCount.
    std::uint16_t WriteCount(std::size_t size);
    // The count, or 0 when none can be read; false when the count cannot fit the bits left at
    // `minElementBits` each (0: elements of this kind cannot be read at all).
    bool ReadCount(std::uint16_t& count, std::uint32_t minElementBits);
    template <class T> void WriteList(const std::vector<T>& list);
    template <class T> bool ReadList(std::vector<T>& list, std::uint32_t minElementBits);
};
