/*
 * Checks the packed file container: the four letters COMP, a 14-byte header and an LZMA stream.
 * Pack and Unpack add and drop the letters around Compression, which works on the rest, so offsets
 * into a container are four higher than in its buffer. Made-up data goes through both directions,
 * and changed copies of a good container must be refused. The last tests read files from a
 * temporary folder and exchange containers with Python's lzma module.
 */
#include "base/utils/Compression.h"

#include "TempFolder.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace
{
// Text with x86 call and jump instructions mixed in, so that the branch filter changes bytes.
std::vector<std::uint8_t> MachineCodeLikeData(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> data;
    const std::string words = "<objects>\n <position.vf>0000803f</position.vf>\n";
    while (data.size() < size)
    {
        if (random() % 3 == 0)
        {
            data.push_back(random() % 2 ? 0xE8 : 0xE9);
            // The distance is one of 64 targets minus the current position, wrapping in 32 bits as
            // needed. The same target therefore gives different bytes at each place, and the
            // filter can turn them back into equal ones that pack better.
            const std::uint32_t target = 0x1000 + (random() % 64) * 16 - static_cast<std::uint32_t>(data.size());
            for (int i = 0; i < 4; ++i)
            {
                data.push_back(static_cast<std::uint8_t>(target >> (8 * i)));
            }
        }
        else
        {
            data.insert(data.end(), words.begin(), words.end());
        }
    }
    // The last piece may run past the wanted size, so the tail is cut, possibly in the middle of
    // an instruction or a word.
    data.resize(size);
    return data;
}

std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& data)
{
    Compression compression;
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here
    // and the function carries on.
    EXPECT_TRUE(compression.Compress(static_cast<std::uint32_t>(data.size()), data.data()));
    std::vector<std::uint8_t> container(4 + compression.GetSize());
    std::memcpy(container.data(), "COMP", 4);
    std::memcpy(container.data() + 4, compression.GetBuffer(), compression.GetSize());
    return container;
}

bool Unpack(const std::vector<std::uint8_t>& container, std::vector<std::uint8_t>& out)
{
    Compression compression;
    // The length is checked first, since size() - 4 would wrap to a huge number for a shorter
    // container. The four letters are skipped without being compared.
    if (container.size() < 4 ||
        !compression.Decompress(static_cast<std::uint32_t>(container.size() - 4), container.data() + 4))
    {
        return false;
    }
    out = compression.Buffer();
    return true;
}

TEST(Compression, RoundTripsAndWritesTheSdkHeader)
{
    const auto data = MachineCodeLikeData(100000, 1);
    const auto container = Pack(data);
    // Four letters, one filter byte, five bytes of LZMA properties and eight bytes of size make
    // 18.
    ASSERT_GE(container.size(), 18u);
    EXPECT_EQ(container[4], 1);    // x86 filter applied
    // The three settings share one byte as (pb * 5 + lp) * 9 + lc, here (2 * 5 + 0) * 9 + 3 = 93
    // or 0x5d.
    EXPECT_EQ(container[5], 0x5d); // lc 3, lp 0, pb 2
    // The dictionary size, lowest byte first; the unpacked size after it is stored the same way.
    EXPECT_EQ(container[6] | container[7] << 8 | container[8] << 16 | container[9] << 24, 4096);
    EXPECT_EQ(container[10] | container[11] << 8 | container[12] << 16 | container[13] << 24, 100000);
    // The upper half of the 64-bit size, zero for any text below 4 GB.
    for (int i = 14; i < 18; ++i)
    {
        EXPECT_EQ(container[i], 0);
    }
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(Unpack(container, out));
    EXPECT_EQ(out, data);
}

// The packed form grows a chunk at a time up to 1.05 times the text: a text whose packed form
// spans several chunks comes back whole, and the buffer holds the packed bytes and no more.
TEST(Compression, PacksFormsLargerThanOneOutputChunk)
{
    std::mt19937 random(5);
    // Random hex digits carry 4 bits in each 8-bit character, so 3 MB cannot pack to much less
    // than 1.5 MB, which is past the 1 MB mark tested below.
    std::vector<std::uint8_t> data(3u << 20);
    for (auto& byte : data)
    {
        byte = static_cast<std::uint8_t>("0123456789abcdef"[random() % 16]);
    }
    Compression compression;
    ASSERT_TRUE(compression.Compress(static_cast<std::uint32_t>(data.size()), data.data()));
    EXPECT_GT(compression.GetSize(), 1u << 20);
    EXPECT_EQ(compression.Buffer().size(), compression.GetSize());
    std::vector<std::uint8_t> container(4 + compression.GetSize());
    std::memcpy(container.data(), "COMP", 4);
    std::memcpy(container.data() + 4, compression.GetBuffer(), compression.GetSize());
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(Unpack(container, out));
    EXPECT_TRUE(out == data);
}

// The unpacked block is allocated once at its final size, also where the stream packs as tightly
// as LZMA can (a long run of one byte) and the reserve bound is closest; its size is reported.
TEST(Compression, UnpacksIntoABlockOfExactlyItsSize)
{
    const std::vector<std::vector<std::uint8_t>> inputs = {MachineCodeLikeData(700000, 4),
                                                           std::vector<std::uint8_t>(16u << 20, 0)};
    for (const auto& data : inputs)
    {
        SCOPED_TRACE(data.size());
        const auto container = Pack(data);
        Compression compression;
        // Called directly and not through Unpack, which copies the buffer: the capacity of a copy
        // would say nothing about how the original was allocated.
        ASSERT_TRUE(compression.Decompress(static_cast<std::uint32_t>(container.size() - 4), container.data() + 4));
        EXPECT_EQ(compression.GetSize(), data.size());
        // A buffer grown in steps would usually end with spare room; equal numbers show that the
        // size was right from the start.
        EXPECT_EQ(compression.Buffer().capacity(), data.size());
        EXPECT_TRUE(compression.Buffer() == data);
    }
}

TEST(Compression, RefusesInputsThatDoNotShrinkEnough)
{
    Compression compression;
    // The text has 13 bytes, fewer than the 14 of the header alone, so no packed form can be small
    // enough.
    const std::string tiny = "<a.l>1</a.l>\n";
    EXPECT_FALSE(compression.Compress(static_cast<std::uint32_t>(tiny.size()),
                                      reinterpret_cast<const std::uint8_t*>(tiny.data())));
    EXPECT_FALSE(compression.Compress(0, nullptr));
}

TEST(Compression, RefusesDamagedContainers)
{
    // Each case below changes one thing in a copy of this container, so a refusal can be put down
    // to that one change.
    const auto good = Pack(MachineCodeLikeData(20000, 2));
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> container;
    };
    std::vector<Case> cases;
    // One byte short of the full 18-byte header.
    cases.push_back({"17 bytes in all", std::vector<std::uint8_t>(good.begin(), good.begin() + 17)});
    auto upper = good;
    // Byte 16 lies in the upper half of the size field, so the claimed size grows by 2 to the
    // power of 48.
    upper[16] = 1;
    cases.push_back({"upper size half not zero", upper});
    auto filter = good;
    filter[4] = 2;
    cases.push_back({"filter byte above 1", filter});
    auto properties = good;
    // The largest byte the settings can form is (4 * 5 + 4) * 9 + 8 = 224, so 225 is the first
    // impossible one.
    properties[5] = 225;
    cases.push_back({"impossible property byte", properties});
    cases.push_back({"stream cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)});
    auto garbage = good;
    // The header stays intact, so the refusal has to come from decoding the stream.
    std::fill(garbage.begin() + 18, garbage.end(), 0xff);
    cases.push_back({"stream of garbage", garbage});
    auto huge = good;
    huge[10] = huge[11] = huge[12] = huge[13] = 0xff;
    cases.push_back({"size field of 4 GB", huge});
    auto large = good;
    large[13] = 0x20; // 512 MB claimed for a few kilobytes
    cases.push_back({"size field larger than the stream", large});
    auto shorter = good;
    // 20000 is 0x4E20, so adding one to the low byte carries nothing into the next.
    shorter[10] = static_cast<std::uint8_t>(shorter[10] + 1); // one byte more than the stream holds
    cases.push_back({"size one byte too large", shorter});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A marker value: a failed unpack must leave the caller's output as it was.
        std::vector<std::uint8_t> out = {42};
        EXPECT_FALSE(Unpack(c.container, out));
        EXPECT_EQ(out, std::vector<std::uint8_t>{42});
    }
}

TEST(Compression, PlainFilesReadAsTheyAreAndPackedOnlyRefusesThem)
{
    testsupport::TempFolder temp;
    // The text shares its first three letters with the packed mark, so a comparison of fewer than
    // four would take it for a container.
    temp.Write("plain.txt", "COMx plain");
    std::vector<std::uint8_t> out;
    // Starts as true, so the call has to write false itself for the check below to pass.
    bool packed = true;
    ASSERT_TRUE(ReadPackedOrPlainFile(temp.ProgramPath() + L"\\plain.txt", out, false, nullptr, &packed));
    EXPECT_FALSE(packed);
    EXPECT_EQ(std::string(out.begin(), out.end()), "COMx plain");
    std::wstring reason;
    // The third argument demands a packed file, so the same plain text is now refused and the
    // reason filled in.
    EXPECT_FALSE(ReadPackedOrPlainFile(temp.ProgramPath() + L"\\plain.txt", out, true, &reason));
    EXPECT_FALSE(reason.empty());

    const auto data = MachineCodeLikeData(3000, 3);
    const auto container = Pack(data);
    temp.Write("packed.bin", std::string(container.begin(), container.end()));
    ASSERT_TRUE(ReadPackedOrPlainFile(temp.ProgramPath() + L"\\packed.bin", out, true, nullptr, &packed));
    EXPECT_TRUE(packed);
    EXPECT_EQ(out, data);
}

// The container must be the LZMA SDK's layout, not just something this code reads back: an
// encoder written independently (Python's lzma) must read ours, and we must read its.
class CompressionInterop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tries the interpreter and the module together with all output hidden; a skip raised in
        // SetUp also keeps the test body from running.
        if (std::system("python3 -c 'import lzma' >/dev/null 2>&1") != 0)
        {
            GTEST_SKIP() << "python3 with lzma is not available";
        }
        // Without the variable the script is looked for in the current directory.
        const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
        script = std::string(source ? source : ".") + "/lzma_interop.py";
    }
    // One run for all files: starting the interpreter costs more than the work.
    bool RunScript(const std::string& mode, const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::string command = "python3 '" + script + "' " + mode;
        for (const auto& [in, out] : files)
        {
            // Input and output paths follow each other as pairs, each in single quotes so that
            // spaces survive the shell.
            command += " '" + (temp.Path() / in).string() + "' '" + (temp.Path() / out).string() + "'";
        }
        return std::system(command.c_str()) == 0;
    }
    static constexpr std::size_t kSizes[] = {1, 64, 5000, 50000};
    testsupport::TempFolder temp;
    std::string script;
};

TEST_F(CompressionInterop, PythonReadsOurContainersAndWeReadTheirs)
{
    std::vector<std::pair<std::string, std::string>> ours;
    std::vector<std::pair<std::string, std::string>> theirs;
    for (std::size_t size : kSizes)
    {
        const auto data = MachineCodeLikeData(size, static_cast<unsigned>(size));
        const std::string name = std::to_string(size);
        temp.Write(name + ".plain", std::string(data.begin(), data.end()));
        // Python packs the plain file into ".theirs"; in the other direction it unpacks our
        // ".ours" into ".decoded".
        theirs.emplace_back(name + ".plain", name + ".theirs");
        if (size >= 64) // smaller inputs do not pack within the container's margin
        {
            const auto container = Pack(data);
            temp.Write(name + ".ours", std::string(container.begin(), container.end()));
            ours.emplace_back(name + ".ours", name + ".decoded");
        }
    }
    // Both runs must succeed before any result is read, as the loop below relies on the files they
    // write.
    ASSERT_TRUE(RunScript("decode", ours));
    ASSERT_TRUE(RunScript("encode", theirs));
    for (std::size_t size : kSizes)
    {
        SCOPED_TRACE(size);
        const std::string name = std::to_string(size);
        const std::string plain = temp.Read(name + ".plain");
        if (size >= 64)
        {
            EXPECT_EQ(temp.Read(name + ".decoded"), plain);
        }
        const std::string container = temp.Read(name + ".theirs");
        std::vector<std::uint8_t> out;
        // Reading has no lower size limit: Python's container for a single byte must unpack here,
        // although that size is left out when packing ours.
        ASSERT_TRUE(Unpack(std::vector<std::uint8_t>(container.begin(), container.end()), out));
        EXPECT_EQ(std::string(out.begin(), out.end()), plain);
    }
}
} // namespace
