// The data-file hash check against digests made by sha1sum, outside the program.
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/Application.h"
#include "base/Application/DataFileCheck.h"
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// sha1sum of "alpha", "beta", "" and of 20000 times "x" (three blocks, the last one partial).
const std::string kAlpha = "BE 76 33 1B 95 DF C3 99 CD 77 6D 2F C6 80 21 E0 DB 03 CC 4F";
const std::string kBeta = "A2 95 E0 BD DE 19 38 D1 FB FD 34 3E 5A 3E 56 9E 86 8E 14 65";
const std::string kEmpty = "DA 39 A3 EE 5E 6B 4B 0D 32 55 BF EF 95 60 18 90 AF D8 07 09";
const std::string kLong = "2C BE 80 A4 A4 70 A3 79 E0 35 46 B5 ED 50 46 50 14 BB E8 30";
// ... and of the names "zoo" and "park".
const std::string kZoo = "4C 1F 32 A5 1D BF 7D 69 43 10 8C 64 98 0B 69 35 76 2F 87 D2";
const std::string kPark = "CE 41 51 FF 85 6B 62 9D BA AC 22 33 98 F6 EA 1D EB 94 B6 9F";

// Builds the bytes of a packed version file: the mark COMP, then the compressed text. While
// Compress answers false the text grows by a filler line and is tried again. The filler begins
// with a line break so that it cannot run into the line of the last key.
std::string Pack(std::string text)
{
    Compression compression;
    while (!compression.Compress(static_cast<std::uint32_t>(text.size()),
                                 reinterpret_cast<const std::uint8_t*>(text.data())))
    {
        text += "\n//" + std::string(512, '-') + "\n";
    }
    return "COMP" + std::string(reinterpret_cast<const char*>(compression.GetBuffer()), compression.GetSize());
}

class DataFileCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hkfiles names are relative and the current folder belongs to the whole process, so
        // the old one is kept for TearDown.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(work.Path());
        work.Write("a.dat", "alpha");
        work.Write("data/b.dat", "beta");
        work.Write("empty.dat", "");
        work.Write("long.dat", std::string(20000, 'x'));
    }
    void TearDown() override
    {
        // The member work is destroyed after TearDown, so the process has to leave its folder
        // here.
        std::filesystem::current_path(m_previous);
        DestroySingletons();
    }
    // A version file of that name with the hash keys.
    void WriteDef(const std::string& name, const std::vector<std::string>& files, const std::string& hk) const
    {
        std::string text = "lang=en\n";
        for (const std::string& file : files)
        {
            text += "hkfiles=" + file + "\n";
        }
        // An empty hk leaves the key out altogether instead of writing an empty value.
        if (!hk.empty())
        {
            // Quoted: blanks outside quotes are dropped.
            text += "hk=\"" + hk + "\"\n";
        }
        work.Write(name, Pack(text));
    }
    bool Check(const std::string& name) const
    {
        IniFile ini(false);
        // A version file that does not open counts as failed, just like one with a wrong value.
        if (!ini.Open(work.ProgramPath() + L"\\" + std::wstring(name.begin(), name.end()), false, false, true))
        {
            return false;
        }
        return CheckDefFileHashes(ini);
    }

    testsupport::TempFolder work;
    std::filesystem::path m_previous;
};

std::string Lower(std::string text)
{
    for (char& ch : text)
    {
        // tolower is undefined for negative values other than EOF, hence the step through unsigned
        // char.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}
} // namespace

// The value wanted in hk is the digest text of each listed file in list order, then that of the
// version file's own name without its extension, here "zoo".
TEST_F(DataFileCheckTest, ExpectedValueIsTheFilesThenTheOwnName)
{
    const std::string twoFiles = kAlpha + kBeta + kZoo;
    // One digest text is 20 pairs with 19 blanks between them, 59 characters; three joined without
    // a separator give 177.
    ASSERT_EQ(twoFiles.size(), 177u);
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        std::string hk;
        bool passes;
    };
    // In the rows with a missing file and a listed folder, hk holds the digest of no bytes at that
    // place, so they show that such an entry is refused and not hashed as empty. The row without
    // hkfiles has the right digest of the name and still has to fail.
    const Case cases[] = {
        {"two files, in order", {"a.dat", "data\\b.dat"}, twoFiles, true},
        {"forward slash", {"a.dat", "data/b.dat"}, twoFiles, true},
        {"files swapped", {"data\\b.dat", "a.dat"}, twoFiles, false},
        {"lower-case hex", {"a.dat", "data\\b.dat"}, Lower(twoFiles), false},
        {"own name left out", {"a.dat", "data\\b.dat"}, kAlpha + kBeta, false},
        {"blank between texts", {"a.dat"}, kAlpha + " " + kZoo, false},
        {"empty file", {"empty.dat"}, kEmpty + kZoo, true},
        {"several blocks", {"long.dat"}, kLong + kZoo, true},
        {"file missing", {"a.dat", "gone.dat"}, kAlpha + kEmpty + kZoo, false},
        {"folder listed", {"data"}, kEmpty + kZoo, false},
        {"no hk", {"a.dat"}, "", false},
        {"no hkfiles", {}, kZoo, false},
    };
    for (const Case& c : cases)
    {
        WriteDef("zoo.def", c.files, c.hk);
        EXPECT_EQ(Check("zoo.def"), c.passes) << c.name;
    }
}

TEST_F(DataFileCheckTest, RenamingTheVersionFileOrUpperCaseInItsNameCounts)
{
    WriteDef("zoo.def", {"a.dat"}, kAlpha + kZoo);
    // Both copies have the same bytes as zoo.def, so a different answer can come from the name
    // alone.
    std::filesystem::copy_file(work.Path() / "zoo.def", work.Path() / "park.def");
    std::filesystem::copy_file(work.Path() / "zoo.def", work.Path() / "ZOO.def");
    EXPECT_TRUE(Check("zoo.def"));
    EXPECT_FALSE(Check("park.def")) << "the own name is hashed";
    EXPECT_TRUE(Check("ZOO.def")) << "the own name is lower-cased";
    // With the digest of "park" at the end the same listed file passes under the new name.
    WriteDef("park.def", {"a.dat"}, kAlpha + kPark);
    EXPECT_TRUE(Check("park.def"));
}

TEST_F(DataFileCheckTest, AnUnreadFileNeverPasses)
{
    // Never opened, so it holds neither hk nor hkfiles.
    IniFile never(false);
    EXPECT_FALSE(CheckDefFileHashes(never));
}

namespace
{
// Puts a version file and its ancestors straight into the application's members, so that
// CheckDataFiles can run without the rest of the start.
class CheckingApplication : public MinimalApplication
{
public:
    // The version file as the start keeps it: the open main file and its ancestors.
    void UseVersionFile(const std::wstring& path, std::vector<std::wstring> ancestors)
    {
        m_versionFile = std::make_unique<IniFile>(false);
        m_versionFile->Open(path, false, false, true);
        m_ancestors = std::move(ancestors);
    }
};
} // namespace

TEST_F(DataFileCheckTest, AncestorsAreCheckedInOrderAndAFailingOneNamesItself)
{
    WriteDef("zoo.def", {"a.dat"}, kAlpha + kZoo);
    WriteDef("park.def", {"data\\b.dat"}, kBeta + kPark);
    struct Case
    {
        const char* name;
        std::string mainHk;
        std::vector<std::wstring> ancestors;
        bool passes;
        std::wstring failing;
    };
    // Ancestors are given without ".def". In the second row the ancestor is missing too, yet
    // zoo.def is named, so the main file is checked first. In the third row park passes and the
    // check stops at missing.
    const Case cases[] = {
        {"all pass", kAlpha + kZoo, {L"park"}, true, L""},
        {"main fails first", kBeta + kZoo, {L"missing"}, false, L"zoo.def"},
        {"missing ancestor", kAlpha + kZoo, {L"park", L"missing", L"zoo"}, false, L"missing.def"},
        {"failing ancestor", kAlpha + kZoo, {L"bad", L"park"}, false, L"bad.def"},
    };
    // Lists a.dat but carries the digest of "beta" for it, so it fails although it opens.
    WriteDef("bad.def", {"a.dat"}, kBeta + kZoo);
    for (const Case& c : cases)
    {
        WriteDef("zoo.def", {"a.dat"}, c.mainHk);
        CheckingApplication app;
        app.UseVersionFile(work.ProgramPath() + L"\\zoo.def", c.ancestors);
        EXPECT_EQ(app.CheckDataFiles(), c.passes) << c.name;
        if (!c.passes)
        {
            // After a failed check the version file name is that of the file that failed, which
            // may be an ancestor.
            EXPECT_EQ(app.GetVersionFileName(), c.failing) << c.name;
        }
    }
    CheckingApplication none;
    EXPECT_FALSE(none.CheckDataFiles()) << "without a version file";
}
