/*
 * Packs the source text of the bundled version file, writes it to a temporary folder with its
 * "COMP" header and opens it through IniFile. The keys needed at start-up must then be present
 * with values that are not empty, and three of them must have exact values.
 */
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/SafeSave.h"

#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
// The bundled version file's text, packed as the build packs it, must open compressed-only and
// hold every key the start-up requires.
TEST(BundledVersionFile, SourcePacksAndHoldsTheRequiredKeys)
{
    // The variable must be set by whoever runs the test; the null check comes first because a
    // std::string cannot be built from null.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/../../../data/menagerie.def.src", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Compression compression;
    ASSERT_TRUE(compression.Compress(static_cast<std::uint32_t>(text.size()),
                                     reinterpret_cast<const std::uint8_t*>(text.data())));
    testsupport::TempFolder temp;
    const std::wstring path = temp.ProgramPath() + L"\\menagerie.def";
    ASSERT_TRUE(WriteFileSafely(path, "COMP", 4, compression.GetBuffer(), compression.GetSize()));

    IniFile ini;
    ASSERT_TRUE(ini.Open(path, false, false, true));
    for (const char* key : {"lang", "initpath", "castpath", "audiopath", "textpath", "levelpath", "shaderpath",
                            "objectsetpath", "applicationname", "startstate"})
    {
        // GetValue takes no key: it answers for the key last passed to GetValueCount, so the two
        // calls must stay in this order.
        EXPECT_GE(ini.GetValueCount(key), 1u) << key;
        EXPECT_FALSE(ini.GetValue(0).empty()) << key;
    }
    ASSERT_EQ(ini.GetValueCount("lang"), 1u);
    EXPECT_EQ(ini.GetValue(0), "en");
    ASSERT_EQ(ini.GetValueCount("usewindocuments"), 1u);
    EXPECT_EQ(ini.GetValue(0), "1");
    ASSERT_EQ(ini.GetValueCount("applicationname"), 1u);
    EXPECT_EQ(ini.GetValue(0), "Menagerie");
}
} // namespace
