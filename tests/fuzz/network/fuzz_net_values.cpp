// The value-form readers on bytes from a peer: the first bytes choose the mode and the forms to
// read, the rest is the stream. Whatever reads must stay within the stream, and a value read must
// write and read back unchanged.
#include "base/GameObject/VariableTypes.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Reads a chain of typed values from the input and checks that each survives a round trip. The
// first byte holds the packed flag and the number of forms, the next bytes name the forms, and the
// rest is the stream itself. ReadForm maps a form byte to a type, and ReadOne reads that type,
// writes it to a new stream and reads it back. A refused read ends the input quietly; a broken
// round trip traps.
void QuietFuzzLogs();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    return 0;
}

namespace
{
template <class T> bool Same(const T& a, const T& b)
{
    // Bytes are compared rather than values because a float read from arbitrary input may be NaN,
    // which == would call unequal to itself.
    if constexpr (std::is_trivially_copyable_v<T>)
    {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    else
    {
        return a == b;
    }
}

template <class T> bool Same(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // Going through Same again gives float elements the byte comparison too. Naming T lets a
        // vector<bool> element that comes back as a proxy convert to bool.
        if (!Same<T>(a[i], b[i]))
        {
            return false;
        }
    }
    return true;
}

template <class T> bool ReadOne(NetStream& stream)
{
    T value{};
    const std::int32_t left = stream.BitsLeft();
    if (!stream.Read(value))
    {
        return false;
    }
    // A read may use no bits, but it must not run past the end or give bits back.
    if (stream.BitsLeft() < 0 || stream.BitsLeft() > left)
    {
        __builtin_trap();
    }
    // The copy has to use the same packed mode as the source, so that the mode under test is the
    // one being checked.
    NetStream again(new BitStream(), false, stream.packed);
    again.Write(value);
    T back{};
    // Bits left over mean that writer and reader disagree about the value's length, even if the
    // value itself matches.
    if (!again.Read(back) || !Same(back, value) || again.BitsLeft() != 0)
    {
        __builtin_trap();
    }
    return true;
}

// Remainders 0 to 29 choose a type and 30 the raw tail; a form byte of 159 gives 159 % 31 = 4, a
// uint16_t.
bool ReadForm(NetStream& stream, std::uint8_t form)
{
    switch (form % 31)
    {
    case 0:
        return ReadOne<bool>(stream);
    case 1:
        return ReadOne<char>(stream);
    case 2:
        return ReadOne<std::uint8_t>(stream);
    case 3:
        return ReadOne<std::int16_t>(stream);
    case 4:
        return ReadOne<std::uint16_t>(stream);
    case 5:
        return ReadOne<std::int32_t>(stream);
    case 6:
        return ReadOne<std::uint32_t>(stream);
    case 7:
        return ReadOne<std::int64_t>(stream);
    case 8:
        return ReadOne<float>(stream);
    case 9:
        return ReadOne<double>(stream);
    case 10:
        return ReadOne<NiColorA>(stream);
    case 11:
        return ReadOne<NiPoint3>(stream);
    case 12:
        return ReadOne<cPosition>(stream);
    case 13:
        return ReadOne<std::string>(stream);
    case 14:
        return ReadOne<std::wstring>(stream);
    case 15:
        return ReadOne<std::vector<bool>>(stream);
    case 16:
        return ReadOne<std::vector<char>>(stream);
    case 17:
        return ReadOne<std::vector<std::uint8_t>>(stream);
    case 18:
        return ReadOne<std::vector<std::int16_t>>(stream);
    case 19:
        return ReadOne<std::vector<std::uint16_t>>(stream);
    case 20:
        return ReadOne<std::vector<std::int32_t>>(stream);
    case 21:
        return ReadOne<std::vector<std::uint32_t>>(stream);
    case 22:
        return ReadOne<std::vector<std::int64_t>>(stream);
    case 23:
        return ReadOne<std::vector<float>>(stream);
    case 24:
        return ReadOne<std::vector<double>>(stream);
    case 25:
        return ReadOne<std::vector<cPosition>>(stream);
    case 26:
        return ReadOne<std::vector<std::string>>(stream);
    case 27:
        return ReadOne<std::vector<std::wstring>>(stream);
    case 28:
        return ReadOne<signed char>(stream);
    case 29:
        return ReadOne<std::vector<signed char>>(stream);
    default:
    {
        std::vector<std::uint8_t> tail;
        // Counts as read only if less than a whole byte remains.
        return stream.ReadRaw(tail) && stream.BitsLeft() < 8;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const bool packed = data[0] & 1;
    // Yields 1 to 16 forms. A first byte of 7 sets packed and gives 1 + 3 % 16 = 4 forms.
    const std::size_t formCount = 1 + (data[0] >> 1) % 16;
    if (size < 1 + formCount)
    {
        return 0;
    }
    const std::uint8_t* forms = data + 1;
    BitStream view(BitStreamView{}, forms + formCount, static_cast<std::uint32_t>(size - 1 - formCount));
    NetStream stream(&view, true, packed);
    // Odd form bytes start a read one bit in, so every form is read off a byte boundary too.
    if (forms[0] & 0x80)
    {
        // The top bit is the one tested, and it still counts towards the form: 0x80 is 128 % 31 =
        // 4.
        bool skip = false;
        stream.Read(skip);
    }
    // Forms repeat in a cycle: with three of them, the fourth read uses the first again. The cap
    // ends the loop even when reads use up no bits.
    for (std::size_t i = 0; i < 256 && stream.BitsLeft() > 0; ++i)
    {
        if (!ReadForm(stream, forms[i % formCount]))
        {
            break;
        }
    }
    return 0;
}
