/*
 * Checks the ini reader and writer on files in a temporary folder: how a line becomes a key with
 * values, how sections gather keys, what a write puts on disk, and how packed, damaged or missing
 * files are met. Reading goes through Open, then SelectSection where sections are used, then
 * GetValueCount, which picks the key that GetValue reads from. Writing goes through AddSection,
 * AddKey and AddValue, each adding to what was named last, and ends with Write.
 */
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"

#include "TempFolder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// GetValueCount must come first, since GetValue takes only an index and reads from the key counted
// last. An unknown key counts 0 and gives an empty list.
std::vector<std::string> Values(IniFile& ini, const std::string& key)
{
    std::vector<std::string> values;
    const std::uint32_t count = ini.GetValueCount(key);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        values.push_back(ini.GetValue(i));
    }
    return values;
}

using List = std::vector<std::string>;

class IniFileTest : public ::testing::Test
{
protected:
    // Widens the name one char at a time, which is enough for the plain ASCII names used here.
    std::wstring PathOf(const std::string& name) const
    {
        return temp.ProgramPath() + L"\\" + std::wstring(name.begin(), name.end());
    }
    testsupport::TempFolder temp;
};

TEST_F(IniFileTest, LinesAreCleanedAndSplitAsTheFormatSays)
{
    temp.Write("a.ini", "name = Hello World\r\n"
                        "quoted = \"Hello World\"\n"
                        "a = b // note\n"
                        "url = \"http://example.com/x\"\n"
                        "tabbed=\ta\tb\n"
                        "empty=\n"
                        "three=a,,b\n"
                        "lead=,a\n"
                        "trail=a,\n"
                        "key=1\n"
                        "key=2\n"
                        "bare line\n"
                        "\n"
                        "   // only a comment\n"
                        "=orphan\n"
                        "import=base\n"
                        "import=derived\n"
                        "[general]\n"
                        "last=no newline");
    IniFile ini;
    ASSERT_TRUE(ini.Open(PathOf("a.ini"), false, false, false));
    // Blanks and tabs are dropped from unquoted text, in keys as well as values: "bare line" is
    // found as "bareline". Only quotes keep a blank.
    EXPECT_EQ(Values(ini, "name"), List{"HelloWorld"});
    EXPECT_EQ(Values(ini, "quoted"), List{"Hello World"});
    EXPECT_EQ(Values(ini, "a"), List{"b"});
    // Two slashes start a comment even between quotes, so the value ends after the colon.
    EXPECT_EQ(Values(ini, "url"), List{"http:"});
    EXPECT_EQ(Values(ini, "tabbed"), List{"ab"});
    EXPECT_EQ(Values(ini, "empty"), List{""});
    // An empty field counts at the start and in the middle, but a comma at the end adds no value:
    // "a," is just "a".
    EXPECT_EQ(Values(ini, "three"), (List{"a", "", "b"}));
    EXPECT_EQ(Values(ini, "lead"), (List{"", "a"}));
    EXPECT_EQ(Values(ini, "trail"), List{"a"});
    // A repeated key collects its values in file order instead of replacing the first one.
    EXPECT_EQ(Values(ini, "key"), (List{"1", "2"}));
    EXPECT_EQ(Values(ini, "bareline"), List{""});
    EXPECT_EQ(Values(ini, ""), List{"orphan"});
    EXPECT_EQ(Values(ini, "[general]"), List{""}); // no sections: a bare key
    EXPECT_EQ(Values(ini, "last"), List{"nonewline"});
    // The last import wins here, while the plain value list keeps both.
    EXPECT_EQ(ini.GetImport(), "derived");
    EXPECT_EQ(Values(ini, "import"), (List{"base", "derived"}));
    EXPECT_EQ(ini.GetValueCount("Name"), 0u); // keys compare exactly
    // The key counted last has no values, and an index past the end gives an empty text.
    EXPECT_TRUE(ini.GetValue(5).empty());
}

TEST_F(IniFileTest, SectionsCollectTheirKeys)
{
    temp.Write("s.ini", "top=1\n[general]\nx=1\n[other]\ny=2\nx=[z]\n[general]\nw=3\nz]odd[=4\n");
    IniFile ini(true);
    ASSERT_TRUE(ini.Open(PathOf("s.ini"), false, true, false));
    ASSERT_TRUE(ini.SelectSection("general"));
    EXPECT_EQ(Values(ini, "x"), List{"1"});
    // The second [general] header adds to the first section, so x and w are found together.
    EXPECT_EQ(Values(ini, "w"), List{"3"});
    // The line "x=[z]" is taken as a header because of its brackets; it opens section z and gives
    // x no value.
    ASSERT_TRUE(ini.SelectSection("z"));
    ASSERT_TRUE(ini.SelectSection("=4")); // "]" before "[": the rest after "["
    // Keys above the first header belong to the section with the empty name.
    ASSERT_TRUE(ini.SelectSection(""));
    EXPECT_EQ(Values(ini, "top"), List{"1"});
    EXPECT_FALSE(ini.SelectSection("missing"));
    // A failed selection does not fall back to the section chosen before, where "top" would be
    // found.
    EXPECT_EQ(ini.GetValueCount("top"), 0u);

    ini.BeginKeys("general");
    List keys;
    for (std::string key; ini.NextKey(key);)
    {
        keys.push_back(key);
    }
    // The keys are sorted first so that the check does not depend on the order in which they are
    // handed out.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (List{"w", "x"}));
    ini.BeginKeys("missing");
    std::string key;
    EXPECT_FALSE(ini.NextKey(key));
}

TEST_F(IniFileTest, WrittenFilesReadBackTheSame)
{
    IniFile ini(true);
    ini.AddSection("");
    ini.AddKey("plain");
    ini.AddValue("value");
    ini.AddSection("b");
    ini.AddKey("spaced");
    ini.AddValue("Hello World");
    ini.AddKey("list");
    ini.AddValue("");
    ini.AddValue("second");
    ini.AddKey("bare");
    ini.AddValue("");
    ini.AddSection("a");
    ini.AddKey("z");
    ini.AddValue("1");
    ini.AddKey("y");
    ini.AddValue("2");
    // Naming a key again continues its list, so both values end up on one line as y=2,3.
    ini.AddKey("y");
    ini.AddValue("3");
    ASSERT_TRUE(ini.Write(PathOf("out.ini"), true));
    const std::string text = temp.Read("out.ini");
    // The 13 characters are 11 for the text and 2 for CR LF.
    EXPECT_EQ(text.substr(0, 13), "plain=value\r\n"); // the header-less keys come first
    // Keys are written in sorted order, as z was added before y.
    EXPECT_NE(text.find("[a]\r\ny=2,3\r\nz=1\r\n"), std::string::npos);
    // A value with a blank is written in quotes, or the blank would be lost on reading.
    EXPECT_NE(text.find("spaced=\"Hello World\"\r\n"), std::string::npos);
    // A single empty value is written as the key alone, while an empty first value of several
    // shows as a leading comma.
    EXPECT_NE(text.find("bare\r\n"), std::string::npos);
    EXPECT_NE(text.find("list=,second\r\n"), std::string::npos);
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "out.ini.temp"));

    IniFile back(true);
    ASSERT_TRUE(back.Open(PathOf("out.ini"), false, true, false));
    ASSERT_TRUE(back.SelectSection(""));
    EXPECT_EQ(Values(back, "plain"), List{"value"});
    ASSERT_TRUE(back.SelectSection("b"));
    EXPECT_EQ(Values(back, "spaced"), List{"Hello World"});
    EXPECT_EQ(Values(back, "list"), (List{"", "second"}));
    EXPECT_EQ(Values(back, "bare"), List{""});
    ASSERT_TRUE(back.SelectSection("a"));
    EXPECT_EQ(Values(back, "y"), (List{"2", "3"}));

    IniFile wide;
    wide.SetWideText(true);
    wide.AddKey("k");
    // Wide text cannot be written: the call fails before any file appears.
    EXPECT_FALSE(wide.Write(PathOf("wide.ini"), false));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "wide.ini"));
}

TEST_F(IniFileTest, PackedFilesAndFailures)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
    {
        text += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\r\n";
    }
    Compression compression;
    ASSERT_TRUE(compression.Compress(static_cast<std::uint32_t>(text.size()),
                                     reinterpret_cast<const std::uint8_t*>(text.data())));
    // A packed file is the four letters COMP followed directly by the compressor's output.
    std::string packed = "COMP";
    packed.append(reinterpret_cast<const char*>(compression.GetBuffer()), compression.GetSize());
    temp.Write("v.def", packed);
    temp.Write("plain.def", text);

    IniFile ini;
    ASSERT_TRUE(ini.Open(PathOf("v.def"), false, false, true));
    EXPECT_EQ(Values(ini, "key199"), List{"value199"});
    EXPECT_TRUE(ini.Open(PathOf("v.def"), false, false, true)); // same path: not read again

    IniFile plainOnly;
    // The last argument accepts packed files only, so the plain text is refused with true and read
    // with false.
    EXPECT_FALSE(plainOnly.Open(PathOf("plain.def"), false, false, true));
    EXPECT_TRUE(plainOnly.Open(PathOf("plain.def"), false, false, false)); // a failed read is retried

    std::string damaged = packed;
    // One byte is altered and the last 10 are cut off, so the mark is intact but the packed data
    // is not.
    damaged[30] = static_cast<char>(damaged[30] ^ 0x55);
    damaged.resize(damaged.size() - 10);
    temp.Write("damaged.def", damaged);
    IniFile broken;
    EXPECT_FALSE(broken.Open(PathOf("damaged.def"), false, false, false));
    // Nothing of a damaged file may show up as keys.
    EXPECT_EQ(broken.GetValueCount("key1"), 0u);
    EXPECT_FALSE(broken.Open(PathOf("missing.ini"), false, false, false));

    // UTF-16 text: only the bytes before the first zero count.
    temp.Write("utf16.ini", std::string("k\0=\0v\0", 6));
    IniFile utf16;
    ASSERT_TRUE(utf16.Open(PathOf("utf16.ini"), false, false, false));
    // The zero after "k" ends the text, which leaves a key without "=" and so one empty value.
    EXPECT_EQ(Values(utf16, "k"), List{""});
}

TEST_F(IniFileTest, ASecondFileStartsFromEmptyTables)
{
    temp.Write("one.ini", "[a]\nx=1\n");
    temp.Write("two.ini", "[b]\ny=2\n");
    IniFile ini(true);
    ASSERT_TRUE(ini.Open(PathOf("one.ini"), false, true, false));
    // Another path clears the tables before reading; only opening the same path again keeps them.
    ASSERT_TRUE(ini.Open(PathOf("two.ini"), false, true, false));
    EXPECT_FALSE(ini.SelectSection("a"));
    ASSERT_TRUE(ini.SelectSection("b"));
    EXPECT_EQ(Values(ini, "y"), List{"2"});
}
} // namespace
