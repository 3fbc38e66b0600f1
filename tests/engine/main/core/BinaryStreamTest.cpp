/*
 * Checks the byte streams over files and memory, the line reader, the search path and the
 * splitting of paths. The file tests write a known pattern to a temporary file and compare what
 * NiFile returns or leaves on disk with it. Small buffer sizes are chosen so that reads, seeks and
 * writes cross the buffer's edge.
 */
#include "engine/main/core/NiFile.h"
#include "engine/main/core/NiMemStream.h"
#include "engine/main/core/NiSearchPath.h"
#include "engine/main/core/PathParts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// The process id and a counter make the name, so test programs running side by side and several
// files in one test do not collide. The file goes with the object, so a stream on it should be
// closed first.
class TempFile
{
public:
    explicit TempFile(const std::string& contents)
    {
        m_kPath = (std::filesystem::temp_directory_path() /
                   ("engine_file_" + std::to_string(::getpid()) + "_" + std::to_string(s_iNext++) + ".bin"))
                      .string();
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // a test opens the path.
        std::ofstream(m_kPath, std::ios::binary) << contents;
    }
    ~TempFile() { std::filesystem::remove(m_kPath); }
    const char* Path() const { return m_kPath.c_str(); }
    std::string Read() const
    {
        std::ifstream in(m_kPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static inline int s_iNext = 0;
    std::string m_kPath;
};

// The byte at offset i is 'a' + i % 26, so a read from a wrong offset shows unless it is off by a
// multiple of 26.
std::string Pattern(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
    {
        text[i] = static_cast<char>('a' + i % 26);
    }
    return text;
}
} // namespace

TEST(NiFile, BufferedReadsMatchTheFileForEveryBufferSize)
{
    const std::string contents = Pattern(5000);
    TempFile file(contents);
    // A buffer of 7 is smaller than some requests and larger than others, while 32768 holds all
    // 5000 bytes at once.
    for (std::uint32_t bufferSize : {0u, 7u, 32768u})
    {
        NiFile in(file.Path(), NiFile::READ_ONLY, bufferSize);
        ASSERT_TRUE(in.IsGood());
        std::string got;
        char chunk[300];
        // Requests both smaller and larger than the buffer.
        for (std::uint32_t request : {4u, 13u, 299u, 1u, 300u})
        {
            const std::uint32_t n = in.Read(chunk, request);
            got.append(chunk, n);
        }
        // The five requests took 617 bytes; fourteen full chunks and one of 183 bring the rest,
        // and the 0 at the end of the file stops the loop.
        while (std::uint32_t n = in.Read(chunk, sizeof(chunk)))
        {
            got.append(chunk, n);
        }
        EXPECT_EQ(got, contents) << "buffer " << bufferSize;
    }
}

TEST(NiFile, SeeksWithinAndBeyondTheBuffer)
{
    TempFile file(Pattern(200));
    NiFile in(file.Path(), NiFile::READ_ONLY, 64);
    char c = 0;
    in.Read(&c, 1);
    // One byte is read, so this goes from 1 to 10. A relative seek must count from the caller's
    // position, not from where the file was read ahead to.
    in.SeekTo(9, SEEK_CUR);
    in.Read(&c, 1);
    EXPECT_EQ(c, Pattern(200)[10]);
    // From 11 to 111, past the 64 bytes of the buffer, so old buffer contents must not be used.
    in.SeekTo(100, SEEK_CUR);
    in.Read(&c, 1);
    EXPECT_EQ(c, Pattern(200)[111]);
    in.SeekTo(0, SEEK_SET);
    in.Read(&c, 1);
    EXPECT_EQ(c, 'a');
}

TEST(NiFile, WritesFlushOnCloseAndBypassTheBufferForLargeBlocks)
{
    TempFile file("");
    const std::string big = Pattern(1000);
    {
        NiFile out(file.Path(), NiFile::WRITE_ONLY, 64);
        ASSERT_TRUE(out.IsGood());
        EXPECT_EQ(out.Write("xy", 2), 2u);
        // Larger than the buffer, which still holds "xy"; those two bytes must reach the file
        // first or the order is lost.
        EXPECT_EQ(out.Write(big.data(), 1000), 1000u);
        EXPECT_EQ(out.Write("z", 1), 1u);
    }
    // Read only after the inner scope has destroyed the writer, which puts the last "z" on disk.
    EXPECT_EQ(file.Read(), "xy" + big + "z");
}

TEST(NiFile, MissingFileIsBadAndInert)
{
    NiFile in("/nonexistent-folder/none.nif", NiFile::READ_ONLY, 32768);
    EXPECT_FALSE(in.IsGood());
    char buffer[4];
    EXPECT_EQ(in.Read(buffer, 4), 0u);
    EXPECT_EQ(in.Write(buffer, 4), 0u);
    EXPECT_FALSE(FileAccessible("/nonexistent-folder/none.nif", NiFile::READ_ONLY));
}

TEST(NiMemStream, ReadOnlyOverCallerBytes)
{
    const char data[] = "abcdef";
    NiMemStream stream(data, 6);
    char out[10] = {};
    EXPECT_EQ(stream.Write("x", 1), 0u);
    EXPECT_EQ(stream.Read(out, 4), 4u);
    EXPECT_EQ(stream.Read(out, 10), 2u);
    EXPECT_EQ(stream.Read(out, 1), 0u);
}

TEST(NiMemStream, GrowthDoublesOrFitsTheRequest)
{
    const std::string a = Pattern(1500);
    NiMemStream doubled;
    doubled.Write(a.data(), 1500);
    EXPECT_EQ(doubled.GetAllocatedSize(), 2048u);
    const std::string b = Pattern(5000);
    NiMemStream fitted;
    fitted.Write(b.data(), 5000);
    EXPECT_EQ(fitted.GetAllocatedSize(), 5000u);
    // Detach hands the block to the caller, who must free it with delete[].
    char* detached = fitted.Detach();
    EXPECT_EQ(std::string(detached, 5000), b);
    delete[] detached;
}

TEST(NiBinaryStream, ReadLineDropsCarriageReturns)
{
    const char data[] = "abc\r\ndef";
    NiMemStream stream(data, 8);
    char line[16];
    // The result counts the bytes consumed, 5 with "\r\n", and not the 3 characters left in the
    // line.
    EXPECT_EQ(stream.ReadLine(line, sizeof(line)), 5u);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(stream.ReadLine(line, sizeof(line)), 3u);
    EXPECT_STREQ(line, "def");
    // A size of 1 leaves room for the terminator alone, and the line must still be terminated.
    EXPECT_EQ(stream.ReadLine(line, 1), 0u);
    EXPECT_STREQ(line, "");
}

TEST(NiSearchPath, CandidatesInOrder)
{
    NiSearchPath search;
    search.SetFilePath("textures\\wood.dds");
    search.SetReferencePath("C:\\scene\\level.nif");
    std::string path;
    std::vector<std::string> candidates;
    while (search.GetNextSearchPath(path))
    {
        candidates.push_back(path);
    }
    // The path as given, its bare file name, then both again under the folder of the reference
    // path.
    const std::vector<std::string> expected = {"textures\\wood.dds", "wood.dds", "C:\\scene\\textures\\wood.dds",
                                               "C:\\scene\\wood.dds"};
    EXPECT_EQ(candidates, expected);
    search.Reset();
    EXPECT_TRUE(search.GetNextSearchPath(path));
    EXPECT_EQ(path, "textures\\wood.dds");
}

TEST(PathParts, SplitAndJoin)
{
    PathParts parts;
    // The extension starts at the last dot, so ".v1" stays in the name, and the folder keeps its
    // separators at both ends.
    SplitPathIntoParts("C:\\data\\scene.v1.nif", parts);
    EXPECT_EQ(parts.m_kDrive, "C:");
    EXPECT_EQ(parts.m_kDir, "\\data\\");
    EXPECT_EQ(parts.m_kFname, "scene.v1");
    EXPECT_EQ(parts.m_kExt, ".nif");
    parts.m_kSubDir = "sub";
    EXPECT_EQ(MakePathFromParts(parts), "C:\\data\\sub\\scene.v1.nif");
}
