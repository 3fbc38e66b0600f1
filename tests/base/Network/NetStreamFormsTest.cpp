// The value forms on the wire, bit for bit, and what a reader does with streams that end early or
// claim more than they hold.
#include "LogCapture.h"
#include "StreamBits.h"

#include "base/GameObject/VariableTypes.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// One value, the mode it is written in and the bits it must give. In bits, a 0x group stands for a
// whole byte and the other digits for single bits, in the order they are written; blanks merely
// group them.
struct PatternCase
{
    const char* name;
    bool packed;
    std::function<void(NetStream&)> write;
    const char* bits;
};

// Packed numbers are written from the highest byte down. Each zero byte becomes a 1; the first
// other byte gives a 0, and it and the bytes below it follow whole, lowest first. If just the
// lowest byte is left, a 1 and four bits carry a value below 16, a 0 and eight bits a larger one.
// So 0x0034 is 1 0 0011 0100, and 0x0234 is 0 0x34 0x02.
TEST(NetStreamForms, WritesTheBitsOfEachForm)
{
    // Not everything packs: an unsigned char stays at 8 bits while a char is packed, and single
    // floats and doubles keep their full size. Four floats in one NiColorA do pack, as a single
    // 16-byte number. Wide texts travel with one byte per character here, and their length counts
    // the ending zero, so "abc" has length 4.
    const std::vector<PatternCase> cases = {
        {"char 5 packed", true, [](NetStream& s) { s.Write(char{5}); }, "1 0101"},
        {"char 0x35 packed", true, [](NetStream& s) { s.Write(char{0x35}); }, "0 0011 0101"},
        {"char 0x35 plain", false, [](NetStream& s) { s.Write(char{0x35}); }, "0x35"},
        {"uchar packed stays 8 bits", true, [](NetStream& s) { s.Write(std::uint8_t{3}); }, "0x03"},
        {"16-bit 0x0034 packed", true, [](NetStream& s) { s.Write(std::uint16_t{0x0034}); }, "1 0 0011 0100"},
        {"16-bit 0x0234 packed", true, [](NetStream& s) { s.Write(std::int16_t{0x0234}); }, "0 0x34 0x02"},
        {"16-bit 0x0234 plain", false, [](NetStream& s) { s.Write(std::uint16_t{0x0234}); }, "0x34 0x02"},
        {"32-bit 0 packed", true, [](NetStream& s) { s.Write(std::int32_t{0}); }, "1 1 1 1 0000"},
        {"32-bit -1 packed", true, [](NetStream& s) { s.Write(std::int32_t{-1}); }, "0 0xFF 0xFF 0xFF 0xFF"},
        {"32-bit 258 plain", false, [](NetStream& s) { s.Write(std::uint32_t{258}); }, "0x02 0x01 0x00 0x00"},
        {"32-bit 2^24 packed", true, [](NetStream& s) { s.Write(std::uint32_t{1} << 24); }, "0 0x00 0x00 0x00 0x01"},
        {"64-bit 5 packed", true, [](NetStream& s) { s.Write(std::int64_t{5}); }, "1111111 1 0101"},
        {"float 1 in both modes", true, [](NetStream& s) { s.Write(1.0f); }, "0x00 0x00 0x80 0x3F"},
        {"double 1 in both modes", true, [](NetStream& s) { s.Write(1.0); }, "0x00 0x00 0x00 0x00 0x00 0x00 0xF0 0x3F"},
        {"bit", false, [](NetStream& s) { s.Write(true), s.Write(false); }, "1 0"},
        {"bool list 1,0,1 plain", false,
         [](NetStream& s) {
             // The count takes 16 bits, then each flag takes a single bit, with no padding to a
             // full byte.
             s.Write(std::vector<bool>{true, false, true});
         },
         "0x03 0x00 1 0 1"},
        {"narrow abc plain", false, [](NetStream& s) { s.Write(std::string("abc")); }, "0x04 0x00 0x61 0x62 0x63 0x00"},
        {"narrow abc packed writes nothing", true, [](NetStream& s) { s.Write(std::string("abc")); }, ""},
        {"wide abc packed", true, [](NetStream& s) { s.Write(std::wstring(L"abc")); }, "1 1 0100 0x61 0x62 0x63 0x00"},
        {"wide abc plain", false, [](NetStream& s) { s.Write(std::wstring(L"abc")); }, "0x04 0x00 0x61 0x62 0x63 0x00"},
        {"position 1,2,3 plain", false,
         [](NetStream& s) {
             // The initialiser gives x, y, cell, but the cell is written first, so the 3 leads.
             s.Write(cPosition{1, 2, 3});
         },
         "0x03 0x00 0x00 0x00 0x01 0x00 0x00 0x00 0x02 0x00 0x00 0x00"},
        {"position 1,2,3 packed: cell, x, y", true,
         [](NetStream& s) {
             // Each of the three fields is packed on its own and takes 8 bits: 3 is 111 for the
             // zero bytes, then 1 and 0011.
             s.Write(cPosition{1, 2, 3});
         },
         "111 1 0011 111 1 0001 111 1 0010"},
        {"position list element packed: one 12-byte unit x, y, cell", true,
         [](NetStream& s) {
             // Inside a list the element is packed as one 12-byte number in the order x, y, cell.
             // The top three bytes of the cell are zero and give 111; the 3 below them gives a 0,
             // and from there nine bytes go out whole, the zeros of x and y included. The list
             // form and the single form therefore cannot be read in place of each other.
             s.Write(std::vector<cPosition>{{1, 2, 3}});
         },
         "1 1 0001 111 0 0x01 0x00 0x00 0x00 0x02 0x00 0x00 0x00 0x03"},
        {"wide list a, bc packed", true,
         [](NetStream& s) {
             // The count 2 is followed by each text with its own length, ending zero included: 2
             // for "a" and 3 for "bc".
             s.Write(std::vector<std::wstring>{L"a", L"bc"});
         },
         "1 1 0010 1 1 0010 0x61 0x00 1 1 0011 0x62 0x63 0x00"},
        {"narrow list packed carries its count only", true,
         [](NetStream& s) {
             // Just the count 2 appears, because a packed stream writes nothing for each of the
             // texts.
             s.Write(std::vector<std::string>{"a", "b"});
         },
         "1 1 0010"},
        {"uchar list packed", true, [](NetStream& s) { s.Write(std::vector<std::uint8_t>{1}); }, "1 1 0001 0x01"},
        {"four floats packed as one unit", true, [](NetStream& s) { s.Write(NiColorA(0.0f, 0.0f, 0.0f, 0.0f)); },
         "111111111111111 1 0000"},
        {"raw tail off a byte boundary", false, [](NetStream& s) { s.Write(true), s.WriteRaw("\xAB", 1); }, "1 0xAB"},
    };
    for (const PatternCase& c : cases)
    {
        // A new stream per case starts at bit 0, so the comparison covers precisely what this
        // write produced.
        NetStream stream(new BitStream(), false, c.packed);
        c.write(stream);
        EXPECT_EQ(BitsOf(*stream.bitStream), Bits(c.bits)) << c.name;
    }
}

TEST(NetStreamForms, WideListReadsBackInPackedMode)
{
    NetStream stream(new BitStream(), false, true);
    stream.Write(std::vector<std::wstring>{L"a", L"bc"});
    std::vector<std::wstring> back;
    ASSERT_TRUE(stream.Read(back));
    EXPECT_EQ(back, (std::vector<std::wstring>{L"a", L"bc"}));
    // The list fills 58 bits: 6 for the count, 6 + 16 for the first text and 6 + 24 for the
    // second. The reader has used them up.
    EXPECT_EQ(stream.BitsLeft(), 0);
}

TEST(NetStreamForms, BoolListOfTwentyTakesTwentyBits)
{
    for (bool packed : {false, true})
    {
        NetStream stream(new BitStream(), false, packed);
        std::vector<bool> list(20);
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            // A pattern of period three does not line up with bytes, so flags shifted by a bit or
            // a byte would be noticed.
            list[i] = i % 3 == 0;
        }
        stream.Write(list);
        // 20 packed: a 1 for the zero high byte, a 0 and the whole low byte.
        const std::int32_t countBits = packed ? 10 : 16;
        EXPECT_EQ(stream.bitStream->GetBitsUsed(), countBits + 20);
        std::vector<bool> back;
        ASSERT_TRUE(stream.Read(back));
        EXPECT_EQ(back, list);
        EXPECT_EQ(stream.bitStream->GetReadOffset(), countBits + 20);
    }
}

// Narrow texts travel in plain streams only: a packed stream writes nothing for them and refuses
// to read one, consuming nothing; a packed list of them is its count alone.
TEST(NetStreamForms, NarrowTextsInPackedMode)
{
    NetStream stream(new BitStream(), false, true);
    stream.Write(std::uint16_t{4});
    stream.Write(std::string("abc"));
    // The six bits are the number 4 written before (1 1 0100). The text added none.
    EXPECT_EQ(stream.bitStream->GetBitsUsed(), 6);
    std::string text = "kept";
    // Back at the start, the bits would pass for the length of a three-letter text. The read must
    // be refused because of the mode, before any bit is looked at.
    stream.bitStream->SetReadOffset(0);
    EXPECT_FALSE(stream.Read(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(stream.bitStream->GetReadOffset(), 0);

    NetStream lists(new BitStream(), false, true);
    lists.Write(std::vector<std::string>{});
    lists.Write(std::vector<std::string>{"a"});
    // The old entry has to disappear on a successful read of an empty list.
    std::vector<std::string> back{"old"};
    EXPECT_TRUE(lists.Read(back));
    EXPECT_TRUE(back.empty());
    // The second count says one element, and that element cannot be read in packed mode, so the
    // list fails as a whole.
    EXPECT_FALSE(lists.Read(back));
}

TEST(NetStreamForms, EmptyAndTextsWithAZeroByte)
{
    NetStream stream(new BitStream(), false, false);
    stream.Write(std::string());
    // The explicit length is needed because the literal alone would end at its inner zero. The
    // writer sends all five characters and the ending zero, hence the length 6.
    stream.Write(std::string("ab\0cd", 5));
    EXPECT_EQ(BitsOf(*stream.bitStream), Bits("0x01 0x00 0x00 0x06 0x00 0x61 0x62 0x00 0x63 0x64 0x00"));
    std::string text = "x";
    ASSERT_TRUE(stream.Read(text));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(stream.Read(text));
    // Reading stops the text at its first zero byte but still consumes the full length, so
    // whatever comes next in the stream stays in step.
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(stream.BitsLeft(), 0);
}

// Wide texts narrow through the program's code page: Latin-1 letters come back, other
// characters come back as what the code page makes of them.
TEST(NetStreamForms, WideTextsKeepLatinLetters)
{
    for (bool packed : {false, true})
    {
        NetStream stream(new BitStream(), false, packed);
        const std::wstring latin = L"Zo\u00e9 \u00e4\u00f6\u00fc\u00df \u00c5\u00ff";
        stream.Write(latin);
        std::wstring back;
        ASSERT_TRUE(stream.Read(back));
        EXPECT_EQ(back, latin);
    }
}

TEST(NetStreamForms, ListsOfNoneOneAndTheMost)
{
    for (bool packed : {false, true})
    {
        // 65535 is the largest count that fits in 16 bits.
        for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}})
        {
            NetStream stream(new BitStream(), false, packed);
            std::vector<std::uint32_t> numbers(size);
            std::vector<bool> bits(size);
            for (std::size_t i = 0; i < size; ++i)
            {
                // The product is cut to its low 32 bits, which spreads small indexes over the
                // whole range. Element 0 stays 0, so the packed list holds short and long forms.
                numbers[i] = static_cast<std::uint32_t>(i * 2654435761u);
                // False where i modulo 8 is 0 or 2, true otherwise.
                bits[i] = (i & 5) != 0;
            }
            stream.Write(numbers);
            stream.Write(bits);
            // Both targets start with content, so a read that appended instead of replacing would
            // be caught, also at size 0.
            std::vector<std::uint32_t> numbersBack{7, 7};
            std::vector<bool> bitsBack{true};
            ASSERT_TRUE(stream.Read(numbersBack));
            ASSERT_TRUE(stream.Read(bitsBack));
            EXPECT_EQ(numbersBack, numbers) << size;
            EXPECT_EQ(bitsBack, bits) << size;
            EXPECT_EQ(stream.BitsLeft(), 0);
        }
    }
}

// Counts and lengths have 16 bits: longer lists and texts are cut, with a console line, so that
// what goes out still reads back.
TEST(NetStreamForms, OverlongListsAndTextsAreCut)
{
    LogCapture log;
    NetStream stream(new BitStream(), false, false);
    // One element more than the count can express.
    std::vector<std::uint8_t> list(65536);
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // The values wrap at 256, so the last element kept, number 65534, is 0xFE.
        list[i] = static_cast<std::uint8_t>(i);
    }
    stream.Write(list);
    EXPECT_EQ(log.Count(L"List of 65536 elements cut to 65535"), 1);
    // A text may have 65534 characters at most, because its length also counts the ending zero:
    // 65534 + 1 = 65535. The wide text below is too long by a single character.
    const std::string text(70000, 'x');
    stream.Write(text);
    const std::wstring wide(65535, L'y');
    stream.Write(wide);
    EXPECT_EQ(log.Count(L"Text of 70000 bytes cut to 65534 bytes"), 1);
    EXPECT_EQ(log.Count(L"Text of 65535 bytes cut to 65534 bytes"), 1);

    std::vector<std::uint8_t> listBack;
    // The three values are read in the order of writing. This works because the length written is
    // that of the shortened content; with the old length the next value would start in the wrong
    // place.
    ASSERT_TRUE(stream.Read(listBack));
    ASSERT_EQ(listBack.size(), 65535u);
    EXPECT_TRUE(std::equal(listBack.begin(), listBack.end(), list.begin()));
    std::string textBack;
    ASSERT_TRUE(stream.Read(textBack));
    EXPECT_EQ(textBack, text.substr(0, 65534));
    std::wstring wideBack;
    ASSERT_TRUE(stream.Read(wideBack));
    EXPECT_EQ(wideBack, wide.substr(0, 65534));
    EXPECT_EQ(stream.BitsLeft(), 0);

    // The largest that fits goes out whole and quietly.
    log.Clear();
    NetStream fits(new BitStream(), false, true);
    fits.Write(std::wstring(65534, L'z'));
    fits.Write(std::vector<std::int16_t>(65535, -2));
    // Both sizes sit exactly on their limits, so no line may be logged after the Clear above.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(NetStreamForms, ListCountCutOffMeansEmptyCutElementsMeanFailure)
{
    for (bool packed : {false, true})
    {
        NetStream full(new BitStream(), false, packed);
        full.Write(std::vector<std::int32_t>{1, 300, -5});
        // The count 3 is 1 1 0011 when packed. In total the list takes 6 + 8 + 19 + 33 = 66 bits
        // packed and 16 + 96 = 112 plain.
        const std::int32_t countBits = packed ? 6 : 16;
        // Goes through each possible cut, from no bits at all to one bit short of the whole list.
        for (std::int32_t cut = 0; cut < full.bitStream->GetBitsUsed(); ++cut)
        {
            NetStream stream(FirstBits(*full.bitStream, cut).release(), false, packed);
            std::vector<std::int32_t> list{9};
            const bool read = stream.Read(list);
            if (cut < countBits)
            {
                // A count that cannot be read in full is taken as 0, and the read reports success;
                // the 9 from before is gone. A caller cannot tell this from a list that was
                // written empty.
                EXPECT_TRUE(read) << cut;
                EXPECT_TRUE(list.empty()) << cut;
            }
            else
            {
                // The count is complete and promises three elements, but the last one at least is
                // cut.
                EXPECT_FALSE(read) << cut;
            }
        }
    }
}

// A count or length beyond the bits left fails before anything is sized for it.
TEST(NetStreamForms, ClaimsBeyondTheRestFailUnsized)
{
    // Plain, the first two bytes are the count 65535. Packed, the leading bits 1 1 1111 give the
    // count 15, which needs at least 15 * 8 = 120 bits where 42 are left.
    const std::uint8_t longList[] = {0xFF, 0xFF, 1, 2, 3, 4};
    for (bool packed : {false, true})
    {
        // The view reads the array in place, so the array has to outlive it. The NetStream borrows
        // the view, which lives on the stack and must not be deleted.
        BitStream view(BitStreamView{}, longList, sizeof(longList));
        NetStream stream(&view, true, packed);
        std::vector<std::uint32_t> numbers;
        EXPECT_FALSE(stream.Read(numbers));
        // A capacity of 0 shows that no memory was reserved before the count was checked against
        // the rest.
        EXPECT_EQ(numbers.capacity(), 0u);
        // Packed, the 15 flags would fit into the 42 bits left and the read would be right to
        // succeed. The plain count asks for 65535 bits where 32 remain.
        if (!packed)
        {
            view.SetReadOffset(0);
            std::vector<bool> bits;
            EXPECT_FALSE(stream.Read(bits));
            EXPECT_EQ(bits.capacity(), 0u);
        }
    }
    // A length of 65535 with three bytes behind it.
    const std::uint8_t longText[] = {0xFF, 0xFF, 'a', 'b', 0};
    BitStream view(BitStreamView{}, longText, sizeof(longText));
    NetStream stream(&view, true, false);
    std::string text = "kept";
    EXPECT_FALSE(stream.Read(text));
    EXPECT_EQ(text, "kept");
    std::wstring wide;
    // The failed read may have moved the offset, so the second one starts again from the length.
    view.SetReadOffset(0);
    EXPECT_FALSE(stream.Read(wide));
}

// The raw tail takes the whole bytes left, none included, at any bit position, also from a
// stream stored as bytes (whose last byte may end in pad bits).
TEST(NetStreamForms, RawTailsAtEveryBitPosition)
{
    for (std::uint32_t tail : {0u, 3u})
    {
        for (int lead = 0; lead < 8; ++lead)
        {
            NetStream stream(new BitStream(), false, true);
            for (int i = 0; i < lead; ++i)
            {
                // The lead bits run 1, 0, 1 and so on and push the tail to bit position lead.
                stream.Write(i % 2 == 0);
            }
            const std::uint8_t bytes[] = {0xC3, 0x00, 0x7E};
            stream.WriteRaw(bytes, tail);

            std::vector<std::uint8_t> stored;
            // The copy is made of whole bytes: 3 lead bits and 3 tail bytes are 27 bits, stored in
            // 4 bytes with 5 pad bits. A reader of the copy cannot tell these from data.
            stream.bitStream->CopyData(stored);
            BitStream view(BitStreamView{}, stored.data(), static_cast<std::uint32_t>(stored.size()));
            // Both readers borrow their source; the writer's stream still belongs to the NetStream
            // that filled it.
            for (BitStream* source : {stream.bitStream, &view})
            {
                NetStream reader(source, true, true);
                for (int i = 0; i < lead; ++i)
                {
                    bool bit = false;
                    ASSERT_TRUE(reader.Read(bit));
                    EXPECT_EQ(bit, i % 2 == 0);
                }
                // The 9 must vanish even when the tail is empty.
                std::vector<std::uint8_t> back{9};
                ASSERT_TRUE(reader.ReadRaw(back)) << lead << " " << tail;
                EXPECT_EQ(back, std::vector<std::uint8_t>(bytes, bytes + tail)) << lead;
                // Less than a byte may remain, since a whole one would have belonged to the tail.
                // In the view these are the pad bits.
                EXPECT_LT(reader.BitsLeft(), 8);
            }
        }
    }
}

TEST(NetStreamForms, NoBitStreamWritesNothingAndReadsFail)
{
    // Built without arguments, the NetStream has no bit stream. Writes are then silently dropped,
    // while reads report failure, so a caller notices on the reading side alone.
    NetStream stream;
    stream.Write(std::int32_t{5});
    stream.Write(std::wstring(L"x"));
    stream.Write(std::vector<bool>{true});
    stream.WriteRaw("a", 1);
    std::int32_t number = 0;
    std::vector<bool> bits;
    std::vector<std::uint8_t> raw;
    EXPECT_FALSE(stream.Read(number));
    EXPECT_FALSE(stream.Read(bits));
    EXPECT_FALSE(stream.ReadRaw(raw));
}

TEST(NetStreamForms, BitStreamManagement)
{
    // Declared outside the inner block so that it is still there after the NetStream has been
    // destroyed.
    BitStream borrowedStream;
    {
        NetStream stream(&borrowedStream, true, false);
        stream.Write(std::int32_t{1});
        // With false the stream in use is emptied in place and stays attached, even though it is
        // borrowed.
        stream.ResetBitStream(false);
        EXPECT_EQ(borrowedStream.GetBitsUsed(), 0);
        // A fresh stream of its own replaces the borrowed one, which is left alone.
        stream.ResetBitStream(true);
        ASSERT_NE(stream.bitStream, nullptr);
        EXPECT_NE(stream.bitStream, &borrowedStream);
        EXPECT_FALSE(stream.borrowed);
        stream.Write(std::int32_t{2});
        stream.DestroyBitStream();
        EXPECT_EQ(stream.bitStream, nullptr);
        // The test keeps no pointer of its own to this stream, so the NetStream is its sole owner
        // from here on.
        stream.SetBitStream(new BitStream());
        stream.Write(std::int32_t{3});
        stream.SetBitStream(new BitStream());
        // The second stream has taken the place of the first, and the number written before did
        // not move over.
        EXPECT_EQ(stream.bitStream->GetBitsUsed(), 0);
    }
    // Writing after the NetStream is gone shows that the borrowed stream was not deleted with it.
    // One bit is used, as the reset above had emptied it.
    borrowedStream.Write1();
    EXPECT_EQ(borrowedStream.GetBitsUsed(), 1);
}
} // namespace
