/*
 * Checks the SHA-1 code against published digests and against the sha1sum program, for data in
 * memory, data fed in pieces and files on disk. The expected report is the digest as 20 upper-case
 * hex pairs with a space between them.
 */
#include "base/utils/Sha1.h"

#include "TempFolder.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace
{
TEST(Sha1, MatchesTheStandardExamples)
{
    const std::pair<std::string, const char*> cases[] = {
        {"abc", "A9 99 3E 36 47 06 81 6A BA 3E 25 71 78 50 C2 6C 9C D0 D8 9D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84 98 3E 44 1C 3B D2 6E BA AE 4A A1 F9 51 29 E5 E5 46 70 F1"},
        {std::string(1000000, 'a'), "34 AA 97 3C D4 C4 DA A4 F6 1E EB 2B DB AD 27 31 65 34 01 6F"},
    };
    for (const auto& [data, expected] : cases)
    {
        std::string report;
        ASSERT_TRUE(HashBufferSha1(data, report));
        EXPECT_EQ(report, expected);
        EXPECT_EQ(report.size(), Sha1::kReportLength);
    }
    std::string untouched = "keep";
    // An empty buffer is refused and the report stays as it was, so callers must look at the
    // return value. An empty file, in contrast, is hashed normally, as size 0 further down shows.
    EXPECT_FALSE(HashBufferSha1("", untouched));
    EXPECT_EQ(untouched, "keep");

    // Fed in pieces that straddle block borders, the digest is the same.
    Sha1 pieces;
    const std::string text(1000, 'x');
    // SHA-1 works on blocks of 64 bytes and 37 does not divide 64, so pieces keep crossing block
    // borders. 1000 bytes make 27 full pieces and a last one of 1 byte.
    for (std::size_t at = 0; at < text.size(); at += 37)
    {
        pieces.Update(text.data() + at, static_cast<std::uint32_t>(std::min<std::size_t>(37, text.size() - at)));
    }
    pieces.Final();
    std::string whole;
    HashBufferSha1(text, whole);
    EXPECT_EQ(pieces.Report(), whole);
}

// Runs the system tool and brings its first 40 characters into the report format, so a9993e
// becomes A9 99 3E. It returns an empty string when the tool gives no output, which then fails the
// comparison.
std::string Sha1sum(const std::filesystem::path& path)
{
    const std::string command = "sha1sum '" + path.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        return {};
    }
    char line[256] = {};
    const bool got = std::fgets(line, sizeof(line), pipe) != nullptr;
    pclose(pipe);
    std::string report;
    for (int i = 0; got && i < 40; i += 2)
    {
        if (i)
        {
            report += ' ';
        }
        report += static_cast<char>(std::toupper(line[i]));
        report += static_cast<char>(std::toupper(line[i + 1]));
    }
    return report;
}

TEST(Sha1, FileDigestsAgreeWithSha1sum)
{
    testsupport::TempFolder temp;
    // The sizes include an empty file and both sides of the 64-byte block border, where the
    // padding changes from one block to two.
    for (std::size_t size : {0, 1, 63, 64, 8000, 8001, 16000, 20000})
    {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
        {
            // Neighbouring bytes differ, so lost or swapped bytes change the digest, which a file
            // of equal bytes could hide.
            content[i] = static_cast<char>(i * 31 + 7);
        }
        const auto path = temp.Write("data.bin", content);
        std::string report;
        // The file was written as data.bin; the wide version finds it in spite of the capital
        // letter, while the narrow one below gets the exact path.
        ASSERT_TRUE(HashFileSha1W(report, temp.ProgramPath() + L"\\Data.bin"));
        EXPECT_EQ(report, Sha1sum(path));
        std::string narrow;
        ASSERT_TRUE(HashFileSha1(narrow, path.string()));
        EXPECT_EQ(narrow, report);
    }
    std::string report = "keep";
    EXPECT_FALSE(HashFileSha1W(report, temp.ProgramPath() + L"\\missing.bin"));
    EXPECT_EQ(report, "keep");
}
} // namespace
