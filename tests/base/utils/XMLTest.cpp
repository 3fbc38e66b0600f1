/*
 * Tests the XML tree and its text dialect: one typed leaf per line, with a type code after the
 * name, numbers in vectors as hex bytes and elements as nested maps. Values go into the tree
 * through typed setters, out to text or a file, and back through getters that insist on the same
 * type code. Other tests feed hand-written text to the reader to fix what it tolerates, what it
 * skips and what it refuses. The fixture supplies a temporary folder and a console capture, since
 * several failures differ only in whether they are logged.
 */
#include "base/utils/XML.h"
#include "base/utils/XMLDocument.h"

#include "ConsoleCapture.h"
#include "TempFolder.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

namespace
{
class XMLFixture : public ::testing::Test
{
protected:
    std::wstring PathOf(const std::string& name) const
    {
        // Widens the name character by character, which is enough for the ASCII names used here.
        return temp.ProgramPath() + L"\\" + std::wstring(name.begin(), name.end());
    }
    testsupport::TempFolder temp;
    filestest::ConsoleCapture log;
};

using XMLTree = XMLFixture;

// Stores one value of each scalar type, mostly at the edge of its range, and reads the values back
// through a second document, so that nothing can come from the first one's memory.
TEST_F(XMLTree, EveryTypeCodeRoundTripsThroughAFile)
{
    {
        XMLDocument doc;
        ASSERT_TRUE(doc.Open(PathOf("all.xml"), XMLDocument::kCreate));
        ASSERT_TRUE(doc.Enter("values"));
        EXPECT_TRUE(doc.SetLong("l", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(doc.SetShort("s", -32768));
        EXPECT_TRUE(doc.SetChar("c", -1));
        EXPECT_TRUE(doc.SetFloat("f", 0.5f));
        EXPECT_TRUE(doc.SetDouble("d", -2.25));
        EXPECT_TRUE(doc.SetString("st", "two words"));
        // The text mixes one-byte, two-byte and larger characters; the last one lies outside the
        // 16-bit range and needs two code units.
        EXPECT_TRUE(doc.SetWString("wst", L"Zoo \u00e9\u20ac\U0001F418"));
        EXPECT_TRUE(doc.SetBool("b", true));
        EXPECT_TRUE(doc.SetULong("ul", 4294967295u));
        EXPECT_TRUE(doc.SetUShort("us", 65535));
        EXPECT_TRUE(doc.SetUChar("uc", 200));
        EXPECT_TRUE(doc.SetInt("i", -7));
        EXPECT_TRUE(doc.SetUInt("ui", 3000000000u));
        EXPECT_TRUE(doc.SetInt64("ll", std::numeric_limits<std::int64_t>::min()));
        EXPECT_TRUE(doc.SetUInt64("ull", std::numeric_limits<std::uint64_t>::max()));
        doc.Leave();
        ASSERT_TRUE(doc.Close());
    }
    const std::string text = temp.Read("all.xml");
    // The char types are written as numbers, not as characters: -1 and 200 appear as digits.
    EXPECT_NE(text.find(" <c.c>-1</c.c>\n"), std::string::npos);
    EXPECT_NE(text.find(" <uc.uc>200</uc.uc>\n"), std::string::npos);
    EXPECT_NE(text.find(" <st.st>two%20words</st.st>\n"), std::string::npos);
    // Wide text is written as hex of its 16-bit units, low byte first. Z is 005a and becomes 5a00,
    // and the euro sign 20ac becomes ac20. U+1F418 splits into d83d and dc18, which gives
    // 3dd818dc.
    EXPECT_NE(text.find("<wst.wst>5a006f006f002000e900ac203dd818dc</wst.wst>"), std::string::npos);

    XMLDocument doc;
    ASSERT_TRUE(doc.Open(PathOf("all.xml"), XMLDocument::kRead));
    ASSERT_TRUE(doc.Enter("values"));
    std::int32_t l = 0, i = 0;
    std::int16_t s = 0;
    std::int8_t c = 0;
    float f = 0;
    double d = 0;
    std::string st;
    std::wstring wst;
    bool b = false;
    std::uint32_t ul = 0, ui = 0;
    std::uint16_t us = 0;
    std::uint8_t uc = 0;
    std::int64_t ll = 0;
    std::uint64_t ull = 0;
    // The chain stops at the first getter that fails, so one assertion covers all fifteen types.
    ASSERT_TRUE(doc.GetLong("l", l) && doc.GetShort("s", s) && doc.GetChar("c", c) && doc.GetFloat("f", f) &&
                doc.GetDouble("d", d) && doc.GetString("st", st) && doc.GetWString("wst", wst) && doc.GetBool("b", b) &&
                doc.GetULong("ul", ul) && doc.GetUShort("us", us) && doc.GetUChar("uc", uc) && doc.GetInt("i", i) &&
                doc.GetUInt("ui", ui) && doc.GetInt64("ll", ll) && doc.GetUInt64("ull", ull));
    EXPECT_EQ(l, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(st, "two words");
    EXPECT_EQ(wst, L"Zoo \u00e9\u20ac\U0001F418");
    EXPECT_TRUE(b);
    EXPECT_EQ(ul, 4294967295u);
    EXPECT_EQ(us, 65535);
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(ui, 3000000000u);
    EXPECT_EQ(ll, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ull, std::numeric_limits<std::uint64_t>::max());
}

TEST_F(XMLTree, VectorsOfEveryNumberTypeAreExact)
{
    {
        XMLDocument doc;
        ASSERT_TRUE(doc.Open(PathOf("v.xml"), XMLDocument::kCreate));
        ASSERT_TRUE(doc.OpenVector<XMLType::Float>("f"));
        doc.AppendFloat(0.1f);
        doc.AppendFloat(1234567.0f);
        // Opening the next vector redirects the appends; the finished one needs no closing call.
        ASSERT_TRUE(doc.OpenVector<XMLType::Double>("d"));
        doc.Append<XMLType::Double>(1.0 / 3.0);
        ASSERT_TRUE(doc.OpenVectorLong("l"));
        doc.AppendLong(1);
        doc.AppendLong(-1);
        ASSERT_TRUE(doc.OpenVectorBool("b"));
        doc.AppendBool(true);
        doc.AppendBool(false);
        ASSERT_TRUE(doc.OpenVector<XMLType::UInt64>("ull"));
        // Eight different bytes, so that a wrong byte order or a lost byte would show in the value
        // read back.
        doc.Append<XMLType::UInt64>(0x0102030405060708ull);
        // Nothing is appended to this one: an empty vector must be kept and not dropped.
        ASSERT_TRUE(doc.OpenVector<XMLType::Char>("c"));
        ASSERT_TRUE(doc.OpenVector<XMLType::UShort>("us"));
        doc.Append<XMLType::UShort>(0xbeef);
        // Vectors hold numbers and bools; one of strings is refused, and the document can still be
        // saved.
        EXPECT_FALSE(doc.OpenVector<XMLType::String>("strings"));
        ASSERT_TRUE(doc.Close());
    }
    const std::string text = temp.Read("v.xml");
    // Each long takes four bytes with the low byte first: 1 becomes 01000000 and -1 becomes
    // ffffffff.
    EXPECT_NE(text.find("<l.vl>01000000ffffffff</l.vl>"), std::string::npos);
    EXPECT_NE(text.find("<b.vb>0100</b.vb>"), std::string::npos);
    EXPECT_NE(text.find("<c.vc></c.vc>"), std::string::npos);

    XMLDocument doc;
    ASSERT_TRUE(doc.Open(PathOf("v.xml"), XMLDocument::kRead));
    float f = 0;
    ASSERT_TRUE(doc.OpenVectorFloat("f"));
    // The size counts elements, not bytes: two floats give 2, not 8.
    EXPECT_EQ(doc.FoundVectorSize(), 2u);
    ASSERT_TRUE(doc.PopBack<XMLType::Float>(f));
    EXPECT_EQ(f, 1234567.0f);
    ASSERT_TRUE(doc.PopBack<XMLType::Float>(f));
    EXPECT_EQ(f, 0.1f);
    // Both values are used up, so a further pop fails.
    EXPECT_FALSE(doc.PopBack<XMLType::Float>(f));
    double d = 0;
    ASSERT_TRUE(doc.OpenVector<XMLType::Double>("d"));
    ASSERT_TRUE(doc.PopBack<XMLType::Double>(d));
    EXPECT_EQ(d, 1.0 / 3.0);
    // Starts as true because the first popped value is false, the one appended last; an untouched
    // variable would then be noticed.
    bool b = true;
    ASSERT_TRUE(doc.OpenVectorBool("b"));
    ASSERT_TRUE(doc.PopBool(b));
    EXPECT_FALSE(b);
    ASSERT_TRUE(doc.PopBool(b));
    EXPECT_TRUE(b);
    std::uint64_t ull = 0;
    ASSERT_TRUE(doc.OpenVector<XMLType::UInt64>("ull"));
    ASSERT_TRUE(doc.PopBack<XMLType::UInt64>(ull));
    EXPECT_EQ(ull, 0x0102030405060708ull);
    ASSERT_TRUE(doc.OpenVector<XMLType::Char>("c"));
    EXPECT_EQ(doc.FoundVectorSize(), 0u);
    std::uint16_t us = 0;
    ASSERT_TRUE(doc.OpenVector<XMLType::UShort>("us"));
    ASSERT_TRUE(doc.PopBack<XMLType::UShort>(us));
    EXPECT_EQ(us, 0xbeef);
    std::int32_t scalar = 0;
    // The name exists, but as a vector of longs, and a scalar getter does not accept that type.
    EXPECT_FALSE(doc.GetLong("l", scalar)); // a vector is no scalar
}

// Numbers are written short but with enough digits to give the same bits again. Six digits would
// turn 1234567 into 1.23457e+06 and lose the end.
TEST_F(XMLTree, FloatsAndDoublesReadBackExactly)
{
    XML tree;
    tree.NodeSet<XMLType::Float>("big", 1234567.0f, nullptr);
    tree.NodeSet<XMLType::Float>("tenth", 0.1f, nullptr);
    tree.NodeSet<XMLType::Float>("odd", 1234567.5f, nullptr);
    // This sum is not the double nearest to 0.3, so it needs all seventeen digits:
    // 0.30000000000000004.
    tree.NodeSet<XMLType::Double>("sum", 0.1 + 0.2, nullptr);
    tree.NodeSet<XMLType::Double>("tiny", 1e-7, nullptr);
    const std::string text = tree.WriteText();
    // Leaves come out in name order.
    EXPECT_EQ(text, "<big.f>1234567</big.f>\n<odd.f>1234567.5</odd.f>\n<sum.d>0.30000000000000004</sum.d>\n"
                    "<tenth.f>0.1</tenth.f>\n<tiny.d>1e-07</tiny.d>\n");
    XML back;
    ASSERT_TRUE(back.ReadText(text));
    float value = 0;
    ASSERT_TRUE(back.NodeGet<XMLType::Float>(nullptr, "big", value, false));
    EXPECT_EQ(value, 1234567.0f);
    ASSERT_TRUE(back.NodeGet<XMLType::Float>(nullptr, "tenth", value, false));
    EXPECT_EQ(value, 0.1f);
    ASSERT_TRUE(back.NodeGet<XMLType::Float>(nullptr, "odd", value, false));
    EXPECT_EQ(value, 1234567.5f);
    double precise = 0;
    ASSERT_TRUE(back.NodeGet<XMLType::Double>(nullptr, "sum", precise, false));
    EXPECT_EQ(precise, 0.1 + 0.2);
    ASSERT_TRUE(back.NodeGet<XMLType::Double>(nullptr, "tiny", precise, false));
    EXPECT_EQ(precise, 1e-7);
}

TEST_F(XMLTree, WritesTheDialectExactlyAndEmptiesTheTree)
{
    XML tree;
    XMLNodeMap* game = tree.CreateChildElement("game", nullptr);
    ASSERT_NE(game, nullptr);
    // A second element of the same name in the same parent is refused with null; the first one
    // stays.
    EXPECT_EQ(tree.CreateChildElement("game", nullptr), nullptr);
    tree.NodeSet<XMLType::Long>("version", 3, game);
    tree.NodeSet<XMLType::WString>("levelname", L"zoo", game);
    XMLNodeMap* objects = tree.CreateChildElement("objects", game);
    XMLValue* tags = tree.NewVector<XMLType::ULong>(objects, "btag");
    // The eight bytes set next are two 32-bit values with the low byte first, 10 and 255. They
    // appear in the file as 0a000000ff000000.
    ASSERT_NE(tags, nullptr);
    *tags->Elements() = {0x0a, 0, 0, 0, 0xff, 0, 0, 0};
    ASSERT_TRUE(tree.Write(PathOf("game.xml")));
    // Each level is indented by one space and sorted by name, so version comes last although it
    // was set first.
    EXPECT_EQ(temp.Read("game.xml"), "<game>\n"
                                     " <levelname.wst>7a006f006f00</levelname.wst>\n"
                                     " <objects>\n"
                                     "  <btag.vul>0a000000ff000000</btag.vul>\n"
                                     " </objects>\n"
                                     " <version.l>3</version.l>\n"
                                     "</game>\n");
    // Write hands the tree's content over to the file and leaves the tree empty. Pointers such as
    // game and objects must not be used after it, and a second Write produces an empty file.
    EXPECT_TRUE(tree.Root().empty());
    ASSERT_TRUE(tree.Write(PathOf("game.xml")));
    EXPECT_EQ(temp.Read("game.xml"), "");
}

// One text collects the reader's special rules: letter case, empty elements, unknown type codes,
// tabs, odd hex digits, repeated names and repeated elements.
TEST_F(XMLTree, ReadingFollowsTheDialect)
{
    XML tree;
    ASSERT_TRUE(tree.ReadText("<Game>\n"
                              " <Name.ST>Hello%20World</Name.ST>\n"
                              " <Title.wst>4100e900</Title.wst>\n"
                              " <empty>\n"
                              " </empty>\n"
                              " <odd.zz>1</odd.zz>\n"
                              " <tabbed.st>ab\tcd</tabbed.st>\n"
                              " <nine.vl>010000000</nine.vl>\n"
                              " <twice.l>1</twice.l>\n"
                              " <twice.l>2</twice.l>\n"
                              "</Game>\n"
                              "<game>\n"
                              " <more.b>1</more.b>\n"
                              "</game>\n"));
    XMLNodeMap* game = tree.FindChildElement(nullptr, "game", false);
    ASSERT_NE(game, nullptr);
    std::string name;
    ASSERT_TRUE(tree.NodeGet<XMLType::String>(game, "name", name, false));
    // The whole text is lowered, values included, so Hello World comes back in lower case.
    EXPECT_EQ(name, "hello world");
    std::wstring title;
    ASSERT_TRUE(tree.NodeGet<XMLType::WString>(game, "title", title, false));
    // Only the hex digits were lowered here, not the characters they stand for: 4100 is still a
    // capital A. Wide text therefore keeps its case.
    EXPECT_EQ(title, L"A\u00e9");
    // An element without content leaves no entry in the tree.
    EXPECT_EQ(tree.FindChildElement(game, "empty", true), nullptr);
    EXPECT_EQ(game->count("empty"), 0u);
    // The unknown type code zz costs only this leaf, with a console line; the rest of the document
    // is still read.
    EXPECT_EQ(game->count("odd"), 0u);
    EXPECT_TRUE(log.Contains(L"odd.zz"));
    ASSERT_TRUE(tree.NodeGet<XMLType::String>(game, "tabbed", name, false));
    // A tab ends the value, so only the part before it remains.
    EXPECT_EQ(name, "ab");
    ASSERT_EQ(game->count("nine"), 1u);
    // Nine digits hold four whole bytes and one spare digit, which is dropped. The four bytes form
    // one long.
    EXPECT_EQ(game->at("nine").Elements()->size(), 4u);
    std::int32_t twice = 0;
    ASSERT_TRUE(tree.NodeGet<XMLType::Long>(game, "twice", twice, false));
    // With a repeated leaf name the last value wins.
    EXPECT_EQ(twice, 2);
    bool more = false;
    EXPECT_TRUE(tree.NodeGet<XMLType::Bool>(game, "more", more, false)); // same-named elements merge
    EXPECT_TRUE(more);
}

// Global because the hook is a plain function and cannot carry state of its own.
int g_xmlErrorLines = 0;
void CountXMLErrorLine(std::wstring)
{
    ++g_xmlErrorLines;
}

// A list of wide texts is never written, so one in a file is damage: it is skipped with a console
// line, and the rest of the file reads, because an error line would end the game over a file.
TEST_F(XMLTree, AListOfWideTextsInAFileIsSkippedWithoutAnErrorLine)
{
    // Reset here, since the counter keeps its value when the test is repeated in one process.
    g_xmlErrorLines = 0;
    ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(CountXMLErrorLine));
    XML tree;
    ASSERT_TRUE(tree.ReadText("<game>\n"
                              " <names.vwst>4100</names.vwst>\n"
                              " <kept.l>7</kept.l>\n"
                              "</game>\n"));
    EXPECT_EQ(g_xmlErrorLines, 0);
    EXPECT_TRUE(log.Contains(L"Nicht implementiert! xml-tag names.vwst is skipped"));
    XMLNodeMap* game = tree.FindChildElement(nullptr, "game", false);
    ASSERT_NE(game, nullptr);
    // The list leaves nothing behind, not even an empty entry under its name.
    EXPECT_EQ(game->count("names"), 0u);
    std::int32_t kept = 0;
    ASSERT_TRUE(tree.NodeGet<XMLType::Long>(game, "kept", kept, false));
    EXPECT_EQ(kept, 7);
}

// Separates two failures: a name held by another type returns null without a console line, while a
// missing name is logged unless the last argument silences it.
TEST_F(XMLTree, TypeMismatchFailsSilentlyAndMissingNamesAreLogged)
{
    XML tree;
    tree.NodeSet<XMLType::Long>("x", 5, nullptr);
    std::int32_t value = 0;
    const std::size_t before = log.Count();
    // Int and Long hold the same C++ type here but have different type codes, so they do not
    // match.
    EXPECT_EQ(tree.NodeGet<XMLType::Int>(nullptr, "x", value, false), nullptr);
    EXPECT_EQ(log.Count(), before);
    EXPECT_NE(tree.NodeGet<XMLType::Long>(nullptr, "x", value, false), nullptr);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(tree.NodeGet<XMLType::Long>(nullptr, "y", value, true), nullptr);
    EXPECT_EQ(log.Count(), before);
    EXPECT_EQ(tree.NodeGet<XMLType::Long>(nullptr, "y", value, false), nullptr);
    EXPECT_TRUE(log.Contains(L"xml-tag y not found"));
    // The name is already taken by a scalar, so no vector can be created under it.
    EXPECT_EQ(tree.NewVector<XMLType::Long>(nullptr, "x"), nullptr);
}

// The named members each serve their own type code: the setters store under it and the getters
// refuse a leaf of another code, so an int never reads a long and a long never reads an int.
TEST_F(XMLTree, NamedMembersKeepTheirOwnTypeCodes)
{
    XML tree;
    ASSERT_NE(tree.SetIntValue("i", -7), nullptr);
    ASSERT_NE(tree.SetStringValue("s", "a b"), nullptr);
    ASSERT_NE(tree.SetUShort("u", 65535), nullptr);
    tree.NodeSet<XMLType::Long>("l", 5, nullptr);
    tree.NodeSet<XMLType::Float>("f", 0.5f, nullptr);
    std::int32_t number = 0;
    EXPECT_NE(tree.GetIntValue(nullptr, "i", number), nullptr);
    EXPECT_EQ(number, -7);
    // The number was stored as an int; the long getter refuses it and leaves the variable at -7.
    EXPECT_EQ(tree.NodeGetLong(nullptr, "i", number), nullptr);
    EXPECT_NE(tree.NodeGetLong(nullptr, "l", number), nullptr);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(tree.GetIntValue(nullptr, "l", number), nullptr);
    std::uint16_t ushort = 0;
    EXPECT_NE(tree.GetUShort(nullptr, "u", ushort), nullptr);
    EXPECT_EQ(ushort, 65535);
    std::string text;
    EXPECT_NE(tree.NodeGetString(nullptr, "s", text), nullptr);
    EXPECT_EQ(text, "a b");
    float real = 0;
    EXPECT_NE(tree.NodeGetFloat(nullptr, "f", real), nullptr);
    EXPECT_EQ(real, 0.5f);
    // 1234567.25 would also fit a float, so only the type code can keep the two real getters
    // apart.
    tree.NodeSet<XMLType::Double>("d", 1234567.25, nullptr);
    double wide = 0;
    EXPECT_EQ(tree.NodeGetDouble(nullptr, "f", wide), nullptr);
    EXPECT_EQ(tree.NodeGetFloat(nullptr, "d", real), nullptr);
    EXPECT_NE(tree.NodeGetDouble(nullptr, "d", wide), nullptr);
    EXPECT_EQ(wide, 1234567.25);
    std::uint32_t unsignedNumber = 0;
    // Signed and unsigned types are kept apart as well: neither the ULong nor the UInt getter
    // takes the long.
    EXPECT_EQ(tree.NodeGetULong(nullptr, "l", unsignedNumber), nullptr);
    EXPECT_EQ(tree.NodeGetUInt(nullptr, "l", unsignedNumber), nullptr);
    ASSERT_NE(tree.SetLeaf<XMLType::Char>("c", -1), nullptr);
    ASSERT_NE(tree.SetLeaf<XMLType::UChar>("uc", 200), nullptr);
    std::int8_t signedByte = 0;
    std::uint8_t unsignedByte = 0;
    EXPECT_NE(tree.NodeGetChar(nullptr, "c", signedByte), nullptr);
    EXPECT_EQ(signedByte, -1);
    // The same holds for the byte types: the -1 stored as Char is not handed out as 255.
    EXPECT_EQ(tree.NodeGetUChar(nullptr, "c", unsignedByte), nullptr);
    EXPECT_NE(tree.NodeGetUChar(nullptr, "uc", unsignedByte), nullptr);
    EXPECT_EQ(unsignedByte, 200);
    EXPECT_NE(tree.AddBinary<XMLType::Short>(nullptr, "v"), nullptr);
    // The name was taken by the line before, so the second call returns null.
    EXPECT_EQ(tree.AddBinary<XMLType::Short>(nullptr, "v"), nullptr);
    std::string line;
    // Formats one leaf without a document around it; the name is passed separately and the type
    // code comes from the value.
    XML::WriteLeaf(tree.Root().find("s")->value, line, "s");
    EXPECT_EQ(line, "<s.st>a%20b</s.st>\n");
}

// Damaged documents are refused whole, with a reason on the console, and the tree keeps what
// it held before.
TEST_F(XMLTree, DamagedDocumentsAreRefusedAndTheOldDataStays)
{
    // Builds a well-formed text of 2000 nested elements. It is refused for its depth alone, as the
    // reader limits nesting.
    std::string deep;
    for (int i = 0; i < 2000; ++i)
    {
        deep += "<a>";
    }
    deep += "<x.l>1</x.l>";
    for (int i = 0; i < 2000; ++i)
    {
        deep += "</a>";
    }
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", "<game>\n <a.l>1</a.l>\n <b.l>2</b"},
        {"unclosed element", "<game>\n <a.l>1</a.l>\n"},
        {"wrong closing tag", "<game>\n <a.l>1</a.l>\n</gme>\n"},
        {"stray closing tag", "</game>\n<a.l>1</a.l>\n"},
        {"not xml", "just some words, no tags at all"},
        {"xml declaration", "<?xml version=\"1.0\"?>\n<game>\n</game>\n"},
        {"nested too deeply", deep},
    };
    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE(name);
        // The text goes through a file, so the checks cover Read itself and not only the parsing
        // of a string.
        temp.Write("bad.xml", text);
        XML tree;
        tree.NodeSet<XMLType::Long>("old", 42, nullptr);
        // Drops the lines of the previous case; otherwise its refusal would satisfy the check for
        // this one.
        filestest::CapturedLines().clear();
        EXPECT_FALSE(tree.Read(PathOf("bad.xml")));
        EXPECT_TRUE(log.Contains(L"refused"));
        // Exactly one entry means that the leaves read before the damage was found were not merged
        // into the tree either.
        ASSERT_EQ(tree.Root().size(), 1u);
        std::int32_t old = 0;
        EXPECT_NE(tree.NodeGet<XMLType::Long>(nullptr, "old", old, false), nullptr);
    }
    XML tree;
    EXPECT_FALSE(tree.Read(PathOf("missing.xml")));
    temp.Write("empty.xml", "");
    // A file without content is a valid document with nothing in it, unlike a missing file.
    EXPECT_TRUE(tree.Read(PathOf("empty.xml")));
    // The file claims to be packed but has only 17 bytes, 4 for the mark and 13 zeros, so it must
    // be refused.
    temp.Write("short.comp", std::string("COMP") + std::string(13, '\0'));
    EXPECT_FALSE(tree.Read(PathOf("short.comp")));
}

// The reader lowers a file's text where it lies (mapped), so the file itself must not change.
TEST_F(XMLTree, ReadingAFileLowersItsTextButNeverTheFile)
{
    // Upper case across 16-byte blocks, and after a zero byte that ends the text.
    const std::string text = "<Game>\n <Name.ST>Hello%20WORLD%20AND%20MORE%20LETTERS</Name.ST>\n"
                             " <Count.L>7</Count.L>\n</Game>\n" +
                             std::string(1, '\0') + "<Late.L>1</Late.L>";
    // The zero byte is added as a one-character string, because inside the literal it would cut
    // off the text behind it.
    temp.Write("mixed.xml", text);
    XML tree;
    ASSERT_TRUE(tree.Read(PathOf("mixed.xml")));
    // Compared with the original including the part after the zero byte, so a lowered letter
    // anywhere in the file would show.
    EXPECT_EQ(temp.Read("mixed.xml"), text);
    XMLNodeMap* game = tree.FindChildElement(nullptr, "game", false);
    ASSERT_NE(game, nullptr);
    std::string name;
    ASSERT_TRUE(tree.NodeGet<XMLType::String>(game, "name", name, false));
    EXPECT_EQ(name, "hello world and more letters");
    std::int32_t count = 0;
    ASSERT_TRUE(tree.NodeGet<XMLType::Long>(game, "count", count, false));
    EXPECT_EQ(count, 7);
    // The leaf behind the zero byte is not part of the document, as the text ends there.
    EXPECT_EQ(tree.Root().count("late"), 0u);

    // A file that cannot be mapped reads as before: an empty one is an empty document, a folder
    // and a missing file are nothing to read.
    temp.Write("empty.xml", "");
    XML empty;
    EXPECT_TRUE(empty.Read(PathOf("empty.xml")));
    EXPECT_TRUE(empty.Root().empty());
    std::filesystem::create_directory(temp.Path() / "folder.xml");
    XML folder;
    EXPECT_FALSE(folder.Read(PathOf("folder.xml")));
    EXPECT_FALSE(folder.Read(PathOf("missing.xml")));
}

TEST_F(XMLTree, PackedDocumentsReadLikePlainOnes)
{
    XML tree;
    // Must be set before Write, which decides there whether to pack the text.
    tree.compress = true;
    XMLNodeMap* root = tree.CreateChildElement("root", nullptr);
    // The many similar lines make the text long enough to pack, which the tiny tree further down
    // is not.
    for (int i = 0; i < 200; ++i)
    {
        tree.NodeSet<XMLType::Long>("value" + std::to_string(i), i, root);
    }
    ASSERT_TRUE(tree.Write(PathOf("packed.xml")));
    const std::string bytes = temp.Read("packed.xml");
    ASSERT_EQ(bytes.substr(0, 4), "COMP");
    EXPECT_EQ(bytes[4], 1);
    XML back;
    // The reading tree has no compress flag set: a packed file is recognised by its own first
    // bytes.
    ASSERT_TRUE(back.Read(PathOf("packed.xml")));
    std::int32_t value = 0;
    ASSERT_TRUE(back.NodeGet<XMLType::Long>(back.FindChildElement(nullptr, "root", false), "value199", value, false));
    EXPECT_EQ(value, 199);

    XML small;
    small.compress = true;
    small.NodeSet<XMLType::Long>("x", 1, nullptr);
    // A tree that is asked to pack a very small text fails and reports it, whereas the stream mode
    // of XMLDocument writes such a text plain.
    EXPECT_FALSE(small.Write(PathOf("small.xml")));
    EXPECT_TRUE(log.Contains(L"Compression Failt"));
}
} // namespace
