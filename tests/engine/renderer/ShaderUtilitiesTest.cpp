// The shader libraries' path, string and stream helpers and the Direct3D error names.
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/main/core/NiMemStream.h"
#include "engine/renderer/D3DErrorName.h"
#include "engine/renderer/shaders/ShaderStreamFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Equality on the returned vector checks length and content together, so a stray extra byte fails
// the test as surely as a wrong one.
std::vector<std::uint8_t> StreamBytes(const NiMemStream& stream)
{
    return std::vector<std::uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// Builds the four bytes of a stored word, lowest byte first: 0x01020304 becomes 4, 3, 2, 1. Each
// cast keeps only the low 8 bits of the shifted value.
std::vector<std::uint8_t> Word(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}
} // namespace

TEST(ShaderPaths, PiecesOfAPath)
{
    struct Case
    {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    };
    // Either slash ends a directory, and the last one of either kind counts. The directory keeps
    // its closing slash and the extension its dot. Only the last dot splits the name, so
    // "name.tar.gz" gives "name.tar" and ".gz".
    const Case cases[] = {
        {"C:\\dir\\file.ext", "C:\\dir\\", "file", ".ext"},
        {"shaders/water/Water.fx", "shaders/water/", "Water", ".fx"},
        {"D:mixed\\folder/name.tar.gz", "D:mixed\\folder/", "name.tar", ".gz"},
        {"plain", "", "plain", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        // The buffers start as "x" so that an expected empty piece must really be written by the
        // helper; a buffer left untouched would fail the comparison.
        char directory[64] = "x";
        char name[64] = "x";
        char extension[64] = "x";
        EXPECT_TRUE(GetPathDirectory(c.path, directory, sizeof(directory))) << c.path;
        EXPECT_TRUE(GetPathFileName(c.path, name, sizeof(name))) << c.path;
        EXPECT_TRUE(GetPathExtension(c.path, extension, sizeof(extension))) << c.path;
        EXPECT_STREQ(directory, c.directory) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(extension, c.extension) << c.path;
    }
}

TEST(ShaderPaths, OutputsTooSmallAreLeftAlone)
{
    // "C:\dir\" is 7 characters and needs 8 bytes; "file" needs 5.
    char directory[8];
    // The filler is not zero, so even a lone terminator written on refusal would show in the first
    // byte.
    std::memset(directory, '#', sizeof(directory));
    // The size passed is one less than the array really has, which makes the helper refuse at
    // exactly the terminator's byte.
    EXPECT_FALSE(GetPathDirectory("C:\\dir\\file.ext", directory, 7));
    EXPECT_EQ(directory[0], '#') << "nothing is written on refusal";
    EXPECT_TRUE(GetPathDirectory("C:\\dir\\file.ext", directory, 8));
    EXPECT_STREQ(directory, "C:\\dir\\");

    char name[5];
    std::memset(name, '#', sizeof(name));
    EXPECT_FALSE(GetPathFileName("C:\\dir\\file.ext", name, 4));
    EXPECT_EQ(name[0], '#');
    EXPECT_TRUE(GetPathFileName("C:\\dir\\file.ext", name, 5));
    EXPECT_STREQ(name, "file");

    // The extension is cut to fit instead.
    char extension[3];
    // Three bytes hold two characters and the terminator, so ".ext" becomes ".e" and the call
    // still reports success.
    EXPECT_TRUE(GetPathExtension("C:\\dir\\file.ext", extension, sizeof(extension)));
    EXPECT_STREQ(extension, ".e");
}

TEST(ShaderStrings, SetStringCopyReusesFreesAndGrows)
{
    // The slot owns its buffer between calls and has to start as null or as an owned buffer. The
    // test ends with the slot null, so nothing is left to delete.
    char* slot = nullptr;
    SetStringCopy(slot, "longer text");
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot, "longer text");
    char* const first = slot;
    SetStringCopy(slot, "short");
    EXPECT_EQ(slot, first) << "a buffer longer than the text is reused";
    EXPECT_STREQ(slot, "short");
    // "longer text" needs 12 bytes and this text needs 30, so the old buffer cannot serve. Only
    // the content is compared, since a new buffer's address says nothing.
    SetStringCopy(slot, "a text longer than the buffer");
    EXPECT_STREQ(slot, "a text longer than the buffer");
    // An empty text and a null one do the same: the slot becomes null instead of pointing at an
    // empty string.
    SetStringCopy(slot, "");
    EXPECT_EQ(slot, nullptr);
    SetStringCopy(slot, "again");
    SetStringCopy(slot, nullptr);
    EXPECT_EQ(slot, nullptr);
}

TEST(D3DErrorNames, KnownAndUnknownCodes)
{
    EXPECT_STREQ(D3DErrorName(static_cast<HRESULT>(0x80004005u)), "E_FAIL");
    EXPECT_STREQ(D3DErrorName(static_cast<HRESULT>(0x8876017Cu)), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_STREQ(D3DErrorName(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(D3DErrorName(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(D3DErrorName(static_cast<HRESULT>(0x88760820u)), "UNKNOWN!") << "a gap in the table";
    // Success has no name in the table either, so "UNKNOWN!" does not by itself mean that a call
    // failed.
    EXPECT_STREQ(D3DErrorName(D3D_OK), "UNKNOWN!");
}

TEST(ShaderStreams, WrittenLayout)
{
    NiMemStream stream;
    EXPECT_TRUE(WriteStreamString(stream, nullptr));
    EXPECT_EQ(StreamBytes(stream), Word(0)) << "a null text is exactly four zero bytes";

    NiMemStream full;
    const std::uint8_t block[3] = {7, 8, 9};
    // A text is stored as its length word and its characters, without a terminator: 2, then 'a'
    // and 'b'.
    EXPECT_TRUE(WriteStreamString(full, "ab"));
    EXPECT_TRUE(WriteStreamUInt(full, 0x01020304u));
    EXPECT_TRUE(WriteStreamBlock(full, block, 3));
    // A null block of size 0 is valid and adds just its zero size word, the last four bytes
    // expected below.
    EXPECT_TRUE(WriteStreamBlock(full, nullptr, 0));
    std::vector<std::uint8_t> expected = Word(2);
    expected.insert(expected.end(), {'a', 'b', 4, 3, 2, 1});
    const std::vector<std::uint8_t> size = Word(3);
    expected.insert(expected.end(), size.begin(), size.end());
    expected.insert(expected.end(), {7, 8, 9, 0, 0, 0, 0});
    EXPECT_EQ(StreamBytes(full), expected);

    // And back.
    NiMemStream in(full.GetBuffer(), full.GetSize());
    char* text = nullptr;
    std::uint32_t word = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    EXPECT_TRUE(ReadStreamString(in, text));
    EXPECT_TRUE(ReadStreamUInts(in, &word, 1));
    EXPECT_TRUE(ReadStreamBlock(in, data, dataSize));
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(word, 0x01020304u);
    ASSERT_EQ(dataSize, 3u);
    EXPECT_EQ(data[2], 9);
    // The slot still holds the three-byte block here. The reader takes over that old block and
    // nulls the slot, which is why only the text is deleted at the end.
    EXPECT_TRUE(ReadStreamBlock(in, data, dataSize));
    EXPECT_EQ(data, nullptr) << "a stored size 0 gives no block";
    EXPECT_EQ(dataSize, 0u);
    delete[] text;
}

TEST(ShaderStreams, StoredLengthZeroKeepsTheOldText)
{
    const std::vector<std::uint8_t> bytes = Word(0);
    NiMemStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    char* text = nullptr;
    // Unlike SetStringCopy with an empty text, which clears the slot, reading a stored length of 0
    // leaves the slot as it was.
    SetStringCopy(text, "previous");
    EXPECT_TRUE(ReadStreamString(in, text));
    EXPECT_STREQ(text, "previous");
    delete[] text;
}

TEST(ShaderStreams, LyingLengthsAreRefusedWithoutTrustingThem)
{
    struct Case
    {
        std::uint32_t stated;
        std::vector<std::uint8_t> follow;
    };
    // 0xFFFFFFFF once wrapped to a zero-byte buffer that the read overran; huge sizes were
    // allocated as stated.
    const Case cases[] = {{0xFFFFFFFFu, {'a', 'b'}}, {0x7FFFFFFFu, {}}, {5, {'x', 'y', 'z'}}};
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = Word(c.stated);
        bytes.insert(bytes.end(), c.follow.begin(), c.follow.end());
        // The string and the block reader each get a stream of their own, because the first read
        // would move the position for the second.
        NiMemStream stringIn(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        char* text = nullptr;
        EXPECT_FALSE(ReadStreamString(stringIn, text)) << c.stated;
        ASSERT_NE(text, nullptr) << "what arrived stays in the slot";
        // With a stated length of 5 and three bytes following, the text is "xyz"; with none
        // following it is an empty string, not null.
        EXPECT_EQ(std::string(text), std::string(c.follow.begin(), c.follow.end()));
        delete[] text;

        NiMemStream blockIn(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        // Starting with a real block and size 1 proves that a failed read resets both. A block is
        // all or nothing, whereas a text keeps what arrived.
        std::uint8_t* block = new std::uint8_t[1];
        std::uint32_t size = 1;
        EXPECT_FALSE(ReadStreamBlock(blockIn, block, size)) << c.stated;
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(size, 0u);
    }
    // A stream that ends inside the stated word.
    const std::uint8_t two[2] = {1, 0};
    NiMemStream shortIn(two, 2);
    std::uint32_t word = 0;
    EXPECT_FALSE(ReadStreamUInts(shortIn, &word, 1));
}
