// Random values of every form and list, at random bit positions, in both modes: what is written
// reads back bit for bit and the reader ends exactly where the writer did; every value cut short
// fails to read (a list cut inside its count reads as empty).
#include "StreamBits.h"

#include "base/GameObject/VariableTypes.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <type_traits>

namespace
{
using Random = std::mt19937_64;

// Floating-point values are compared by their bytes. With == a NaN would differ from itself, and
// -0 would pass for 0, although the bits on the wire are not the same.
template <class T> bool Same(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T> || std::is_same_v<T, NiColorA> || std::is_same_v<T, NiPoint3>)
    {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    else
    {
        return a == b;
    }
}

// Called with two vectors, this overload is chosen over the general one as the more specialised,
// so lists of floats are compared by their bytes too.
template <class T> bool Same(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // Naming T makes the elements of a vector<bool> compare as plain bool and picks the
        // single-value overload.
        if (!Same<T>(a[i], b[i]))
        {
            return false;
        }
    }
    return true;
}

// Small and large magnitudes alike, so the packed forms take every path.
template <class T> T RandomNumber(Random& random)
{
    std::uint64_t bits = random();
    const unsigned shift = static_cast<unsigned>(random() % 65);
    // Shifting a 64-bit number by 64 is undefined, so that case is set to 0 by hand. A shift of 60
    // leaves a value from 0 to 15, which packs into the four-bit form; a shift of 0 mostly fills
    // the high byte as well.
    bits = shift == 64 ? 0 : bits >> shift;
    T value{};
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// Any bit pattern, NaNs included: floats travel as their bits.
template <class T> T RandomFloat(Random& random)
{
    const std::uint64_t bits = random();
    T value{};
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

std::string RandomNarrow(Random& random)
{
    std::string text(random() % 12, 'x');
    for (char& ch : text)
    {
        // Gives 1 to 255. A zero inside the text would end it on reading, and the round trip would
        // fail.
        ch = static_cast<char>(1 + random() % 255);
    }
    return text;
}

// Characters the code page keeps: ASCII and the Latin-1 letters and signs.
std::wstring RandomWide(Random& random)
{
    std::wstring text(random() % 12, L'x');
    for (wchar_t& ch : text)
    {
        const auto pick = static_cast<wchar_t>(random() % (95 + 96));
        // The first 95 picks map to 0x20 up to 0x7E, the other 96 to 0xA0 up to 0xFF: pick 95
        // gives 0xA0 and pick 190 gives 0xFF. The control characters in between are skipped.
        ch = pick < 95 ? static_cast<wchar_t>(0x20 + pick) : static_cast<wchar_t>(0xA0 + pick - 95);
    }
    return text;
}

template <class T> T RandomValue(Random& random)
{
    // bool has to be tested ahead of the integral types, since it is one of them; filling it with
    // random bytes would make values that are neither true nor false. What matches no branch ends
    // up as a wide text.
    if constexpr (std::is_same_v<T, bool>)
    {
        return random() & 1;
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        return RandomFloat<T>(random);
    }
    else if constexpr (std::is_integral_v<T>)
    {
        return RandomNumber<T>(random);
    }
    else if constexpr (std::is_same_v<T, NiColorA>)
    {
        return NiColorA(RandomFloat<float>(random), RandomFloat<float>(random), RandomFloat<float>(random),
                        RandomFloat<float>(random));
    }
    else if constexpr (std::is_same_v<T, NiPoint3>)
    {
        return NiPoint3(RandomFloat<float>(random), RandomFloat<float>(random), RandomFloat<float>(random));
    }
    else if constexpr (std::is_same_v<T, cPosition>)
    {
        return cPosition{RandomNumber<std::int32_t>(random), RandomNumber<std::int32_t>(random),
                         RandomNumber<std::int32_t>(random)};
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return RandomNarrow(random);
    }
    else
    {
        return RandomWide(random);
    }
}

// Hides the type of a value behind two functions, so that one vector can hold values of different
// forms. Both functions carry their own copy of the value.
struct Item
{
    std::string what;
    std::function<void(NetStream&)> write;
    std::function<testing::AssertionResult(NetStream&)> readBack;
    // Bits of the count for a list; 0 for single values.
    std::int32_t countBits = 0;
};

template <class T> Item MakeItem(const std::string& what, T value, std::int32_t countBits)
{
    Item item;
    item.what = what;
    item.countBits = countBits;
    item.write = [value](NetStream& stream) { stream.Write(value); };
    // Success means more than a completed read: the value must also be the one written. The test
    // of shortened streams depends on this.
    item.readBack = [value, what](NetStream& stream) -> testing::AssertionResult
    {
        T back{};
        if (!stream.Read(back))
        {
            return testing::AssertionFailure() << what << " does not read back";
        }
        if (!Same(back, value))
        {
            return testing::AssertionFailure() << what << " reads back changed";
        }
        return testing::AssertionSuccess();
    };
    return item;
}

template <class T> Item Single(Random& random, const char* what)
{
    // A countBits of 0 marks the item as something other than a list.
    return MakeItem(what, RandomValue<T>(random), 0);
}

template <class T> Item List(Random& random, bool packed, const char* what)
{
    // Between 0 and 12 elements, so empty lists occur as well.
    std::vector<T> list(random() % 13);
    // The loop goes by index because the elements of a vector<bool> are not real bool objects and
    // cannot be bound to a bool&.
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        list[i] = RandomValue<T>(random);
    }
    // The size of the count is measured by writing it to a scratch stream in the same mode: 16
    // bits plain, and 6 packed, as the count stays below 16.
    NetStream count(new BitStream(), false, packed);
    count.Write(static_cast<std::uint16_t>(list.size()));
    return MakeItem(what, list, count.bitStream->GetBitsUsed());
}

Item RandomItem(Random& random, bool packed)
{
    // Narrow texts are carried by plain streams only.
    const int kinds = packed ? 28 : 30;
    // In packed mode the remainder is 27 at most, so the last two kinds are never drawn. The
    // narrow texts must therefore keep the highest numbers, and a new kind has to go in before
    // them with both totals raised.
    switch (random() % kinds)
    {
    case 0:
        return Single<bool>(random, "bool");
    case 1:
        return Single<char>(random, "char");
    case 2:
        return Single<signed char>(random, "signed char");
    case 3:
        return Single<std::uint8_t>(random, "uchar");
    case 4:
        return Single<std::int16_t>(random, "short");
    case 5:
        return Single<std::uint16_t>(random, "ushort");
    case 6:
        return Single<std::int32_t>(random, "long");
    case 7:
        return Single<std::uint32_t>(random, "ulong");
    case 8:
        return Single<std::int64_t>(random, "int64");
    case 9:
        return Single<float>(random, "float");
    case 10:
        return Single<double>(random, "double");
    case 11:
        return Single<NiColorA>(random, "four floats");
    case 12:
        return Single<NiPoint3>(random, "vec3");
    case 13:
        return Single<cPosition>(random, "position");
    case 14:
        return Single<std::wstring>(random, "wide text");
    case 15:
        return List<bool>(random, packed, "bool list");
    case 16:
        return List<char>(random, packed, "char list");
    case 17:
        return List<signed char>(random, packed, "signed char list");
    case 18:
        return List<std::uint8_t>(random, packed, "uchar list");
    case 19:
        return List<std::int16_t>(random, packed, "short list");
    case 20:
        return List<std::uint16_t>(random, packed, "ushort list");
    case 21:
        return List<std::int32_t>(random, packed, "long list");
    case 22:
        return List<std::uint32_t>(random, packed, "ulong list");
    case 23:
        return List<std::int64_t>(random, packed, "int64 list");
    case 24:
        return List<float>(random, packed, "float list");
    case 25:
        return List<double>(random, packed, "double list");
    case 26:
        return List<cPosition>(random, packed, "position list");
    case 27:
        return List<std::wstring>(random, packed, "wide list");
    case 28:
        return Single<std::string>(random, "narrow text");
    default:
        return List<std::string>(random, packed, "narrow list");
    }
}

TEST(NetStreamRoundTrip, EveryFormAtRandomPositionsInBothModes)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    Random random(2718);
    for (bool packed : {false, true})
    {
        for (int round = 0; round < 20; ++round)
        {
            std::vector<Item> items;
            std::vector<int> leads;
            NetStream writer(new BitStream(), false, packed);
            for (int i = 0; i < 150; ++i)
            {
                items.push_back(RandomItem(random, packed));
                // A few single bits before each value move it to any bit position.
                leads.push_back(static_cast<int>(random() % 4));
                for (int lead = 0; lead < leads.back(); ++lead)
                {
                    // The lead bits alternate, starting with 1, and the reader checks them too. A
                    // value that took one bit too many or too few is likely to show up here.
                    writer.Write(lead % 2 == 0);
                }
                items.back().write(writer);
            }
            std::vector<std::uint8_t> stored;
            writer.bitStream->CopyData(stored);

            // From the writer's own stream, then from the stored bytes read in place.
            BitStream view(BitStreamView{}, stored.data(), static_cast<std::uint32_t>(stored.size()));
            // The same items are read twice. The first reader borrows the writer's stream, so that
            // stream survives the reader and its used bits can still be asked for in the second
            // pass.
            for (BitStream* source : {writer.bitStream, &view})
            {
                NetStream reader(source, true, packed);
                for (std::size_t i = 0; i < items.size(); ++i)
                {
                    for (int lead = 0; lead < leads[i]; ++lead)
                    {
                        bool bit = false;
                        ASSERT_TRUE(reader.Read(bit));
                        ASSERT_EQ(bit, lead % 2 == 0);
                    }
                    // Stops at the first failure, because after it the reader no longer stands
                    // where the next item begins.
                    ASSERT_TRUE(items[i].readBack(reader)) << "item " << i << (packed ? " packed" : " plain");
                }
                if (source == writer.bitStream)
                {
                    // Reader and writer must end on the same bit: a value that reads back right
                    // but leaves bits behind would fail here.
                    EXPECT_EQ(source->GetReadOffset(), source->GetBitsUsed());
                }
                else
                {
                    // Only the pad bits of the last stored byte are left.
                    EXPECT_EQ(reader.BitsLeft(),
                              static_cast<std::int32_t>(stored.size() * 8) - writer.bitStream->GetBitsUsed());
                }
            }
        }
    }
}

TEST(NetStreamRoundTrip, EveryFormCutShortFailsToRead)
{
    Random random(31415);
    for (bool packed : {false, true})
    {
        for (int i = 0; i < 400; ++i)
        {
            const Item item = RandomItem(random, packed);
            NetStream writer(new BitStream(), false, packed);
            // The item starts at any of the eight positions within a byte.
            const int lead = static_cast<int>(random() % 8);
            for (int b = 0; b < lead; ++b)
            {
                writer.Write(false);
            }
            item.write(writer);
            const std::int32_t total = writer.bitStream->GetBitsUsed();
            for (int attempt = 0; attempt < 24; ++attempt)
            {
                // An item without bits could not be cut, and the remainder below would divide by
                // zero.
                if (total == lead)
                {
                    break;
                }
                // The cut lies between lead, where nothing of the item is left, and total - 1,
                // where its last bit is missing.
                const std::int32_t cut = lead + static_cast<std::int32_t>(random() % (total - lead));
                NetStream reader(FirstBits(*writer.bitStream, cut).release(), false, packed);
                // The lead bits are skipped by setting the offset; this test does not check them.
                reader.bitStream->SetReadOffset(lead);
                const bool read = item.readBack(reader);
                // With a 6-bit count, cuts of 0 to 5 bits fall inside it. An empty list is nothing
                // but its count, so each of its cuts lands here.
                const bool countCut = item.countBits != 0 && cut - lead < item.countBits;
                // A list cut inside its count reads as empty (and so differs unless it was).
                if (!countCut)
                {
                    EXPECT_FALSE(read) << item.what << " cut to " << cut - lead << " of " << total - lead;
                }
                // Even a failed read may not move past the end of the shortened stream.
                EXPECT_LE(reader.bitStream->GetReadOffset(), cut);
            }
        }
    }
}
} // namespace
