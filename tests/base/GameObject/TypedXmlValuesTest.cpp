// The typed values game-object variables use in documents: bytes as numbers, and the "btag"
// vectors of every element type.
#include "base/utils/XMLDocument.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Turns a path of the host system into one with a drive letter and backslashes: "/tmp/a.xml"
// becomes "Z:\tmp\a.xml". Characters are widened one by one, which suits plain ASCII paths.
std::wstring XmlProgramPath(const std::filesystem::path& path)
{
    std::wstring out = L"Z:";
    for (char ch : path.string())
    {
        out.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return out;
}

class TypedXmlValuesTest : public ::testing::Test
{
protected:
    std::wstring File(const char* name) const { return XmlProgramPath(folder.Path() / name); }
    // Reads the same file by its host path, past the document class, so a test sees the text as it
    // was written.
    std::string Text(const char* name) const { return testsupport::ReadFile(folder.Path() / name); }

    testsupport::TempFolder folder;
};
} // namespace

TEST_F(TypedXmlValuesTest, BytesAreWrittenAsNumbersInBothWritingModes)
{
    // Both modes have to give the same text. They write to the same file name, so the reader below
    // gets the file from the second round, the stream mode.
    for (std::int32_t mode : {XMLDocument::kCreate, XMLDocument::kStream})
    {
        XMLDocument document;
        // The text searches below need the file uncompressed.
        document.SetCompress(false);
        ASSERT_TRUE(document.Open(File("bytes.xml"), mode));
        ASSERT_TRUE(document.Enter("o"));
        ASSERT_TRUE(document.SetChar("c", -5));
        ASSERT_TRUE(document.SetUChar("u", 200));
        document.Leave();
        ASSERT_TRUE(document.Close());
        const std::string text = Text("bytes.xml");
        // The tag is the name plus a suffix for the type, "c" for a signed and "uc" for an
        // unsigned byte. The value is written in digits, not as the character with that code.
        EXPECT_NE(text.find("<c.c>-5</c.c>"), std::string::npos) << mode;
        EXPECT_NE(text.find("<u.uc>200</u.uc>"), std::string::npos) << mode;
    }

    XMLDocument reader;
    ASSERT_TRUE(reader.Open(File("bytes.xml"), XMLDocument::kRead));
    ASSERT_TRUE(reader.Enter("o"));
    std::int8_t c = 0;
    std::uint8_t u = 0;
    EXPECT_TRUE(reader.GetChar("c", c));
    EXPECT_TRUE(reader.GetUChar("u", u));
    EXPECT_EQ(c, -5);
    EXPECT_EQ(u, 200);
    // A value that no leaf holds, so it shows that a failed read leaves the variable alone.
    std::int8_t wrongType = 17;
    EXPECT_FALSE(reader.GetChar("u", wrongType)); // an unsigned-char leaf is not a char
    EXPECT_EQ(wrongType, 17);
}

// The second write has to find the leaf by its name and replace the text; a second leaf beside it
// would leave the old value 1 in the file.
TEST_F(TypedXmlValuesTest, ASecondWriteOfOneNameOverwritesTheLeaf)
{
    XMLDocument document;
    document.SetCompress(false);
    ASSERT_TRUE(document.Open(File("twice.xml"), XMLDocument::kCreate));
    ASSERT_TRUE(document.SetUChar("u", 1));
    ASSERT_TRUE(document.SetUChar("u", 2));
    ASSERT_TRUE(document.Close());
    const std::string text = Text("twice.xml");
    EXPECT_EQ(text.find("<u.uc>1</u.uc>"), std::string::npos);
    EXPECT_NE(text.find("<u.uc>2</u.uc>"), std::string::npos);
}

TEST_F(TypedXmlValuesTest, VectorLeavesOfEveryElementType)
{
    {
        XMLDocument stream;
        stream.SetCompress(false);
        ASSERT_TRUE(stream.Open(File("ints.xml"), XMLDocument::kStream));
        ASSERT_TRUE(stream.Enter("list"));
        ASSERT_TRUE(stream.OpenVector<XMLType::Int>("btag"));
        stream.Append<XMLType::Int>(1);
        stream.Append<XMLType::Int>(2);
        stream.Leave();
        ASSERT_TRUE(stream.Close());
    }
    // Each int is written as four bytes in hexadecimal, lowest byte first: 1 becomes 01000000 and
    // 2 becomes 02000000, with nothing between them.
    EXPECT_NE(Text("ints.xml").find("<btag.vi>0100000002000000</btag.vi>\n"), std::string::npos);

    {
        XMLDocument tree;
        tree.SetCompress(false);
        ASSERT_TRUE(tree.Open(File("tree.xml"), XMLDocument::kCreate));
        ASSERT_TRUE(tree.Enter("shorts"));
        ASSERT_TRUE(tree.OpenVector<XMLType::Short>("btag"));
        tree.Append<XMLType::Short>(-2);
        EXPECT_FALSE(tree.OpenVector<XMLType::Short>("btag")); // the element has one already
        tree.Append<XMLType::Short>(7);                        // goes nowhere
        tree.Leave();
        ASSERT_TRUE(tree.Enter("scalar"));
        ASSERT_TRUE(tree.SetLong("btag", 5));
        tree.Leave();
        ASSERT_TRUE(tree.Close());
    }
    // -2 as a 16-bit value is fffe, written lowest byte first as feff. The refused second vector
    // left no open one, so the 7 is missing here.
    EXPECT_NE(Text("tree.xml").find("<btag.vs>feff</btag.vs>"), std::string::npos);

    XMLDocument reader;
    ASSERT_TRUE(reader.Open(File("tree.xml"), XMLDocument::kRead));
    ASSERT_TRUE(reader.Enter("shorts"));
    ASSERT_TRUE(reader.OpenVector<XMLType::Short>("btag"));
    std::int16_t value = 0;
    // Takes the value from the end of the vector and removes it. There was one, so the next call
    // fails.
    EXPECT_TRUE(reader.PopBack<XMLType::Short>(value));
    EXPECT_EQ(value, -2);
    EXPECT_FALSE(reader.PopBack<XMLType::Short>(value));
    reader.Leave();
    ASSERT_TRUE(reader.Enter("scalar"));
    // The leaf does have the name "btag", but it was written as a single long and not as a vector
    // of shorts.
    EXPECT_FALSE(reader.OpenVector<XMLType::Short>("btag")); // a scalar leaf is no vector
}
