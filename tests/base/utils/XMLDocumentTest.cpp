/*
 * Tests XMLDocument through files in a temporary folder: reading, creating, updating and
 * streaming, with and without packing. A document is opened in a mode, moved with Enter and Leave,
 * filled or read by typed calls, and in the writing modes saved by Close. The tests compare the
 * bytes on disk, since the tree and stream writers must agree and a failed open or save must leave
 * the old file alone. The fixture's console capture shows which failures are reported.
 */
#include "base/utils/XMLDocument.h"

#include "ConsoleCapture.h"
#include "SafeWriteCalls.h"
#include "TempFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
class XMLDocumentTest : public ::testing::Test
{
protected:
    std::wstring PathOf(const std::string& name) const
    {
        // Widens the name character by character, which is enough for the plain ASCII names used
        // here.
        return temp.ProgramPath() + L"\\" + std::wstring(name.begin(), name.end());
    }
    std::size_t FileCount() const
    {
        // The empty braces stand for a default directory_iterator, which is the end of the range.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(temp.Path()), {}));
    }
    testsupport::TempFolder temp;
    filestest::ConsoleCapture log;
};

TEST_F(XMLDocumentTest, CreateThenReadAndUpdate)
{
    XMLDocument doc;
    ASSERT_TRUE(doc.Open(PathOf("a.xml"), XMLDocument::kCreate));
    ASSERT_TRUE(doc.Enter("a"));
    ASSERT_TRUE(doc.SetLong("x", 5));
    doc.Leave();
    ASSERT_TRUE(doc.Close());

    ASSERT_TRUE(doc.Open(PathOf("a.xml"), XMLDocument::kRead));
    // A missing element gives false and a console line. The second argument of Enter, used below,
    // suppresses that line but not the failure.
    EXPECT_FALSE(doc.Enter("b"));
    EXPECT_TRUE(log.Contains(L"xml-tag b not found"));
    const std::size_t lines = log.Count();
    EXPECT_FALSE(doc.Enter("b", true));
    EXPECT_EQ(log.Count(), lines);
    ASSERT_TRUE(doc.Enter("a"));
    std::int32_t x = 0;
    ASSERT_TRUE(doc.GetLong("x", x));
    EXPECT_EQ(x, 5);
    doc.Leave();
    doc.Leave(); // nothing entered: stays at the root
    EXPECT_EQ(doc.CurrentElement(), nullptr);
    // Setting a value succeeds in read mode too, but it changes only the tree in memory; the file
    // is checked after Close.
    EXPECT_TRUE(doc.SetLong("ignored", 1));
    ASSERT_TRUE(doc.Close()); // mode 1 writes nothing
    EXPECT_EQ(temp.Read("a.xml").find("ignored"), std::string::npos);

    ASSERT_TRUE(doc.Open(PathOf("a.xml"), XMLDocument::kUpdate));
    ASSERT_TRUE(doc.Enter("b")); // created in update mode
    ASSERT_TRUE(doc.SetString("s", "new"));
    doc.Leave();
    ASSERT_TRUE(doc.Close());
    // The old content survives the update and the new element joins it. The suffix after the dot
    // is the type code: l for the long, st for the string.
    EXPECT_EQ(temp.Read("a.xml"), "<a>\n <x.l>5</x.l>\n</a>\n<b>\n <s.st>new</s.st>\n</b>\n");

    // An unsupported mode number and a missing file both make Open return false.
    EXPECT_FALSE(doc.Open(PathOf("a.xml"), 3));
    EXPECT_FALSE(doc.Open(PathOf("missing.xml"), XMLDocument::kRead));
}

TEST_F(XMLDocumentTest, VectorsReadBackFromTheirEnd)
{
    XMLDocument doc;
    ASSERT_TRUE(doc.Open(PathOf("v.xml"), XMLDocument::kCreate));
    ASSERT_TRUE(doc.OpenVectorLong("list"));
    for (std::int32_t v : {1, 2, 3, 4})
    {
        // Values go to the vector that was opened last; no name is passed.
        doc.AppendLong(v);
    }
    ASSERT_TRUE(doc.Close());
    ASSERT_TRUE(doc.Open(PathOf("v.xml"), XMLDocument::kRead));
    ASSERT_TRUE(doc.OpenVectorLong("list"));
    std::vector<std::int32_t> order;
    std::int32_t v = 0;
    // PopBack removes from the end and returns false once the vector is empty, so 1, 2, 3, 4 comes
    // back as 4, 3, 2, 1.
    while (doc.PopBack<XMLType::Long>(v))
    {
        order.push_back(v);
    }
    EXPECT_EQ(order, (std::vector<std::int32_t>{4, 3, 2, 1}));
}

// Writes one document through the given mode; names come in sorted order, which is the order
// the tree writer uses.
bool WriteSample(XMLDocument& doc, const std::wstring& path, std::int32_t mode, bool compress, int count)
{
    // Set before Open, so the choice is known when a stream starts to write.
    doc.SetCompress(compress);
    if (!doc.Open(path, mode))
    {
        return false;
    }
    doc.Enter("game");
    doc.SetWString("levelname", L"Zoo");
    doc.Enter("objects");
    for (int i = 0; i < count; ++i)
    {
        char name[16];
        // The zero padding makes text order equal number order: o00002 sorts before o00010, while
        // o2 would sort after o10. Without it the two writers would put the objects in different
        // orders.
        std::snprintf(name, sizeof(name), "o%05d", i);
        doc.Enter(name);
        doc.SetFloat("f", static_cast<float>(i) / 7.0f);
        doc.OpenVector<XMLType::UInt>("ids");
        doc.Append<XMLType::UInt>(static_cast<std::uint32_t>(i));
        doc.Append<XMLType::UInt>(7);
        // Follows the vector directly; there is no call to close ids first.
        doc.SetString("name", "animal number " + std::to_string(i));
        doc.Leave();
    }
    doc.Leave();
    doc.SetLong("version", 3);
    doc.Leave();
    // The results of the calls in between are ignored, so only Open and Close decide the return
    // value. The content is checked by the callers.
    return doc.Close();
}

TEST_F(XMLDocumentTest, TreeAndStreamModesWriteTheSameBytes)
{
    for (bool compress : {false, true})
    {
        SCOPED_TRACE(compress);
        XMLDocument tree;
        XMLDocument stream;
        ASSERT_TRUE(WriteSample(tree, PathOf("tree.xml"), XMLDocument::kCreate, compress, 300));
        ASSERT_TRUE(WriteSample(stream, PathOf("stream.xml"), XMLDocument::kStream, compress, 300));
        const std::string treeBytes = temp.Read("tree.xml");
        // A packed file starts with COMP and a plain one must not, so the two sides have to agree
        // in both passes.
        EXPECT_EQ(treeBytes.substr(0, 4) == "COMP", compress);
        EXPECT_EQ(treeBytes, temp.Read("stream.xml"));
        // The second pass writes to the same two names, so the count stays 2.
        EXPECT_EQ(FileCount(), 2u); // no temporary file left beside them
        XMLDocument back;
        ASSERT_TRUE(back.Open(PathOf("stream.xml"), XMLDocument::kRead));
        // The numbers run from 0 to 299, so o00299 is the last object; reaching it shows that the
        // stream was read to its end.
        ASSERT_TRUE(back.Enter("game") && back.Enter("objects") && back.Enter("o00299"));
        std::string name;
        ASSERT_TRUE(back.GetString("name", name));
        EXPECT_EQ(name, "animal number 299");
    }
}

// Packing is only a wish in stream mode: a text this small is written plain and Close still
// succeeds.
TEST_F(XMLDocumentTest, SmallStreamWithPackingStaysPlain)
{
    XMLDocument doc;
    doc.SetCompress(true);
    ASSERT_TRUE(doc.Open(PathOf("small.xml"), XMLDocument::kStream));
    doc.SetLong("x", 1);
    ASSERT_TRUE(doc.Close());
    EXPECT_EQ(temp.Read("small.xml"), "<x.l>1</x.l>\n");
    EXPECT_EQ(FileCount(), 1u);
    ASSERT_TRUE(doc.Open(PathOf("small.xml"), XMLDocument::kRead));
    std::int32_t x = 0;
    EXPECT_TRUE(doc.GetLong("x", x));
}

TEST_F(XMLDocumentTest, StreamClosesVectorsBeforeNewLinesAndLeavesUnclosedElementsOpen)
{
    XMLSave save;
    ASSERT_TRUE(save.Open(PathOf("s.xml")));
    ASSERT_TRUE(save.OpenTag("a"));
    ASSERT_TRUE(save.OpenVector<XMLType::UChar>("v"));
    for (std::uint8_t b : {1, 2, 3})
    {
        // Each byte becomes two hex digits, so 1, 2, 3 is written as 010203.
        save.WriteVectorElement<XMLType::UChar>(b, true);
    }
    // Opening a tag while the vector is still open must first finish the vector's line.
    ASSERT_TRUE(save.OpenTag("b"));
    ASSERT_TRUE(save.Close());
    // Close adds no closing lines for a and b; the caller has to close its own tags.
    EXPECT_EQ(temp.Read("s.xml"), "<a>\n <v.vuc>010203</v.vuc>\n <b>\n");
    XML tree;
    EXPECT_FALSE(tree.Read(PathOf("s.xml"))); // the missing closing lines make it incomplete
}

TEST_F(XMLDocumentTest, AFileThatFailsToOpenForUpdateIsNeverOverwritten)
{
    // The game element is never closed, so the file cannot be read as a document.
    temp.Write("damaged.xml", "<game>\n <a.l>1</a.l>\n");
    {
        XMLDocument doc;
        EXPECT_FALSE(doc.Open(PathOf("damaged.xml"), XMLDocument::kUpdate));
        EXPECT_EQ(doc.GetMode(), XMLDocument::kClosed);
        // After the failed Open the document is closed, so this Close succeeds without writing.
        // The block ends here so that the destructor has run too before the file is compared.
        EXPECT_TRUE(doc.Close());
    }
    EXPECT_EQ(temp.Read("damaged.xml"), "<game>\n <a.l>1</a.l>\n");
}

TEST_F(XMLDocumentTest, FailedSaveKeepsTheOldFile)
{
    temp.Write("keep.xml", "<old.l>1</old.l>\n");
    XMLDocument doc;
    ASSERT_TRUE(doc.Open(PathOf("keep.xml"), XMLDocument::kCreate));
    doc.SetLong("new", 2);
    testsupport::SafeWriteCalls calls;
    // Armed after Open and right before Close, so the failure hits the save itself.
    calls.FailNext("sync file", EIO); // the new text does not reach the disk
    EXPECT_FALSE(doc.Close());
    // The old text is still complete, so the new text cannot have been written straight over it.
    EXPECT_EQ(temp.Read("keep.xml"), "<old.l>1</old.l>\n");
    EXPECT_TRUE(log.Contains(L"cannot be opened to write"));
}
} // namespace
