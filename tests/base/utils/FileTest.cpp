/*
 * Writes files into a temporary folder and reads them back through File and FileEncrypted,
 * checking bytes, positions and sizes. The plain tests run the same calls with different buffer
 * sizes, since buffering must not show in the results. The scrambled tests build an image in
 * memory, store it, and open it with a key, so building and reading are checked against each
 * other. Writers are closed by leaving their scope before the content is checked.
 */
#include "base/utils/File.h"
#include "base/utils/FileEncrypted.h"

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>

namespace
{
// Byte i is (7 + i) modulo 256, because the counter is a uint8_t and wraps. Neighbouring bytes
// differ, so a read that is off by a few positions is noticed; one off by exactly 256 would not
// be.
std::vector<std::uint8_t> Bytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{7});
    return bytes;
}

TEST(File, WritingCreatesMissingFoldersAndReadingDoesNot)
{
    testsupport::TempFolder temp;
    const std::wstring path = temp.ProgramPath() + L"\\One\\Two\\file.bin";
    {
        // The failed read comes first, while folder One does not exist yet. After the writer has
        // run, this check could no longer show that reading creates nothing.
        File reader(path, File::kRead, 0);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "One"));
    }
    {
        File writer(path, File::kWrite, 0);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_EQ(writer.Write("abc", 3), 3u);
    }
    EXPECT_EQ(temp.Read("One/Two/file.bin"), "abc");
}

// Buffered and unbuffered files must hand out the same bytes and positions.
TEST(File, BufferedReadsSeeksAndTellsMatchTheStream)
{
    testsupport::TempFolder temp;
    const auto data = Bytes(1000);
    temp.Write("data.bin", std::string(data.begin(), data.end()));
    // 0 means unbuffered, 16 and 64 are smaller than the 100-byte read below, and 4096 holds the
    // whole 1000-byte file.
    for (std::uint32_t bufferSize : {0u, 16u, 64u, 4096u})
    {
        SCOPED_TRACE(bufferSize);
        File file(temp.ProgramPath() + L"\\data.bin", File::kRead, bufferSize);
        ASSERT_TRUE(file.IsOpen());
        std::uint8_t out[300];
        ASSERT_EQ(file.Read(out, 10), 10u);
        EXPECT_EQ(out[9], data[9]);
        EXPECT_EQ(file.Tell(), 10);
        // Origin 1 counts from the current position as the caller sees it, not from where the
        // buffer has read ahead to: 10 + 5 = 15. The 100-byte read then ends at 115, and going
        // back 50 gives 65.
        file.Seek(5, 1);
        EXPECT_EQ(file.Tell(), 15);
        ASSERT_EQ(file.Read(out, 100), 100u);
        EXPECT_EQ(out[0], data[15]);
        EXPECT_EQ(out[99], data[114]);
        file.Seek(-50, 1);
        EXPECT_EQ(file.Tell(), 65);
        ASSERT_EQ(file.Read(out, 1), 1u);
        EXPECT_EQ(out[0], data[65]);
        // Finding the size may need a seek to the end, so the position must come back unchanged.
        const std::int32_t before = file.Tell();
        EXPECT_EQ(file.GetSize(), 1000);
        EXPECT_EQ(file.Tell(), before);
        // Origin 2 counts from the end, so this stands at 997. Asking for 300 bytes yields the
        // last 3, and such a short read must still leave the file good.
        file.Seek(-3, 2);
        EXPECT_EQ(file.Read(out, 300), 3u);
        EXPECT_EQ(out[2], data[999]);
        EXPECT_TRUE(file.IsGood());
    }
}

TEST(File, BufferedWritesReachTheFileInOrder)
{
    testsupport::TempFolder temp;
    const std::wstring path = temp.ProgramPath() + L"\\out.bin";
    const auto data = Bytes(700);
    {
        File file(path, File::kWrite, 64);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Write(data.data(), 10), 10u);
        // Tell counts bytes that may still sit in the 64-byte buffer, not just those already
        // passed on.
        EXPECT_EQ(file.Tell(), 10);
        EXPECT_EQ(file.Write(data.data() + 10, 90), 90u);    // crosses the buffer
        EXPECT_EQ(file.Write(data.data() + 100, 600), 600u); // larger than the buffer
        EXPECT_EQ(file.Tell(), 700);
    }
    {
        // Appending starts after the existing 700 bytes, so the file ends at 703 with the old
        // content intact.
        File append(path, File::kAppend, 16);
        EXPECT_EQ(append.Write("xyz", 3), 3u);
    }
    const std::string text = temp.Read("out.bin");
    ASSERT_EQ(text.size(), 703u);
    EXPECT_EQ(std::string(text.begin(), text.begin() + 700), std::string(data.begin(), data.end()));
    EXPECT_EQ(text.substr(700), "xyz");
}

class ScrambledFile : public ::testing::Test
{
protected:
    std::wstring WriteScrambled(const std::string& name, const std::vector<std::uint8_t>& content,
                                const std::wstring& storedName, const std::wstring& key)
    {
        const auto image = FileEncrypted::BuildImage(content, storedName, key);
        temp.Write(name, std::string(image.begin(), image.end()));
        // Widens the name character by character, which holds for plain ASCII names only.
        return temp.ProgramPath() + L"\\" + std::wstring(name.begin(), name.end());
    }
    testsupport::TempFolder temp;
};

TEST_F(ScrambledFile, ReadsBackItsContentAtAnyOffset)
{
    const auto content = Bytes(200);
    const std::wstring path = WriteScrambled("a.mod", content, L"tree.nif", L"Secret");
    FileEncrypted file(path, ScrambleSettings{L"Secret"});
    ASSERT_TRUE(file.IsGood());
    EXPECT_EQ(file.GetStoredName(), L"tree.nif");
    // Size and position refer to the content alone: the header in front of it, with the stored
    // name, is not counted, so offset 0 is the first content byte.
    EXPECT_EQ(file.GetSize(), 200);
    EXPECT_EQ(file.Tell(), 0);

    std::uint8_t whole[15];
    ASSERT_EQ(file.Read(whole, 15), 15u);
    file.Seek(5, 0);
    EXPECT_EQ(file.Tell(), 5);
    std::uint8_t part[10];
    ASSERT_EQ(file.Read(part, 10), 10u);
    // Bytes 5 to 14 are read a second time after the seek and must match the first pass, so
    // unscrambling has to follow the file position rather than the number of bytes read so far.
    EXPECT_TRUE(std::equal(part, part + 10, whole + 5));
    EXPECT_TRUE(std::equal(whole, whole + 15, content.begin()));

    file.Seek(0, 0);
    EXPECT_EQ(file.Tell(), 0);
    std::uint8_t first = 0;
    ASSERT_EQ(file.Read(&first, 1), 1u);
    EXPECT_EQ(first, content[0]);
}

TEST_F(ScrambledFile, HeaderCasesDecideWhetherTheFileIsGood)
{
    // An empty file counts as good and has no header, whereas the 3-byte file below is too short
    // for one: it is not good and reads give 0 bytes.
    temp.Write("empty.aud", "");
    FileEncrypted empty(temp.ProgramPath() + L"\\empty.aud", ScrambleSettings{L"k"});
    EXPECT_TRUE(empty.IsGood());
    EXPECT_EQ(empty.GetHeaderLength(), 0u);

    const std::wstring path = WriteScrambled("b.ani", Bytes(20), L"", L"RightKey");
    FileEncrypted wrongKey(path, ScrambleSettings{L"WrongKey"});
    EXPECT_FALSE(wrongKey.IsGood());
    FileEncrypted noName(path, ScrambleSettings{L"RightKey"});
    EXPECT_TRUE(noName.IsGood());
    EXPECT_TRUE(noName.GetStoredName().empty());
    EXPECT_EQ(noName.GetSize(), 20);

    temp.Write("short.eft", "MNG");
    FileEncrypted shortFile(temp.ProgramPath() + L"\\short.eft", ScrambleSettings{L"k"});
    EXPECT_FALSE(shortFile.IsGood());
    std::uint8_t byte = 0;
    EXPECT_EQ(shortFile.Read(&byte, 1), 0u);
}

TEST(Scramble, IsInvertedOnlyAtTheSameOffsetAndIsIdentityWithoutKey)
{
    const auto original = Bytes(64);
    auto bytes = original;
    FileEncrypted::Scramble(bytes.data(), 64, 100, L"key");
    EXPECT_NE(bytes, original);
    auto shifted = bytes;
    // The offset takes part in the scrambling, so the right key at 101 instead of 100 does not
    // restore the bytes.
    FileEncrypted::Unscramble(shifted.data(), 64, 101, L"key");
    EXPECT_NE(shifted, original);
    FileEncrypted::Unscramble(bytes.data(), 64, 100, L"key");
    EXPECT_EQ(bytes, original);
    FileEncrypted::Scramble(bytes.data(), 64, 3, L"");
    EXPECT_EQ(bytes, original);
}
} // namespace
