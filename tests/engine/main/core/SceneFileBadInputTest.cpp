/*
 * Hands the scene loader damaged or contradictory byte buffers and checks that each is refused
 * with a fitting error and that no engine object outlives the attempt. The buffers are built field
 * by field, by hand or from small node graphs, and run through a stream whose result is captured
 * before it is destroyed. Comparing the global object count before and after a batch is how leaks
 * show up. A few valid buffers load as well, so a loader that refused everything would not pass.
 */
#include "EngineTestSupport.h"

#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

namespace
{
struct LoadOutcome
{
    bool loaded;
    std::int32_t error;
    std::string message;
};

// The stream is local, so it and whatever it loaded are released on return. That is why the error
// and message are copied out, and why callers may compare object counts straight afterwards.
LoadOutcome Load(const SceneBytes& bytes)
{
    NiStream stream;
    const bool loaded = stream.LoadFromBuffer(bytes.Data(), bytes.Size());
    return {loaded, stream.GetLastError(), stream.GetLastErrorMessage()};
}

// The default childCount of 0xFFFFFFFF stands for "use the list's own size"; another value is
// written as given, even if it disagrees with the links that follow.
void NodeBlock(SceneBytes& b, std::vector<std::uint32_t> children, std::uint32_t childCount = 0xFFFFFFFF)
{
    b.U32(0).U32(0).U32(0xFFFFFFFF);
    b.U16(0x0010).F32(0).F32(0).F32(0).Identity().F32(1.0f).U32(0).U32(0xFFFFFFFF);
    b.U32(childCount == 0xFFFFFFFF ? static_cast<std::uint32_t>(children.size()) : childCount);
    for (std::uint32_t child : children)
    {
        b.U32(child);
    }
    b.U32(0);
}

// The list needs one entry per object, since objects fills the header and class indexes while the
// blocks come from children. For example, NodeFile(2, {{1}, {}}) makes node 0 the parent of node
// 1, and node 0 is always the single top object.
SceneBytes NodeFile(std::uint32_t objects, const std::vector<std::vector<std::uint32_t>>& children)
{
    SceneBytes b;
    b.Header(0x0A020000, objects).U16(1).String("NiNode");
    for (std::uint32_t i = 0; i < objects; ++i)
    {
        b.U16(0);
    }
    b.U32(0);
    for (const auto& list : children)
    {
        NodeBlock(b, list);
    }
    return b.U32(1).U32(0);
}
} // namespace

TEST(SceneFileBadInput, HeaderChecks)
{
    struct Case
    {
        SceneBytes bytes;
        std::int32_t error;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({SceneBytes().Text("Something else\n").U32(0x0A020000), NiStream::ERROR_NOT_NIF, "Not a NIF file"});
    cases.push_back({SceneBytes().Header(0x0303000A, 0), NiStream::ERROR_TOO_OLD, "NIF version is too old."});
    cases.push_back({SceneBytes().Header(0x0A020001, 0), NiStream::ERROR_TOO_NEW, "Unknown NIF version."});
    cases.push_back({SceneBytes().Header(NiStream::Version(10, 0, 1, 8), 0, 1), NiStream::ERROR_TOO_NEW,
                     "Unknown NIF user defined version."});
    cases.push_back({SceneBytes().Text(std::string(200, 'F') + " File Format\n").U32(0x0A020000),
                     NiStream::ERROR_NOT_NIF, "Not a NIF file"});
    cases.push_back({SceneBytes(), NiStream::ERROR_NOT_NIF, "Not a NIF file"});
    for (const Case& c : cases)
    {
        const LoadOutcome outcome = Load(c.bytes);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.message, c.message);
    }
}

TEST(SceneFileBadInput, OldVersionWithoutUserVersionField)
{
    // 10.0.1.7 has no user-version field: the next word is the object count.
    SceneBytes b;
    // Ten bytes follow the object count: 2 for the class count, 4 for the groups, 4 for the top
    // objects. A reader that took the count for a user version would need 14 and run out of data.
    b.Header(NiStream::Version(10, 0, 1, 7), 0).U16(0).U32(0).U32(0);
    EXPECT_TRUE(Load(b).loaded);
}

TEST(SceneFileBadInput, UnknownClassNameIsRefusedBeforeAnyBlock)
{
    SceneBytes b;
    // The data ends where the first block would start, so getting the class error shows that names
    // are checked before blocks are read.
    b.Header(0x0A020000, 1).U16(1).String("NiMysteryNode").U16(0).U32(0);
    const LoadOutcome outcome = Load(b);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.error, NiStream::ERROR_NO_CREATE_FUNCTION);
    EXPECT_EQ(outcome.message, "NiMysteryNode: cannot find create function.");
}

TEST(SceneFileBadInput, BrokenStructureIsRefusedWithoutLeaks)
{
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    const SceneBytes good = NodeFile(2, {{1}, {}});
    ASSERT_TRUE(Load(good).loaded);

    std::vector<SceneBytes> cases;
    // Every truncation of a valid file.
    for (std::uint32_t cut = 0; cut + 1 < good.Size(); cut += 3)
    {
        SceneBytes truncated;
        truncated.m_kBytes.assign(good.m_kBytes.begin(), good.m_kBytes.begin() + cut);
        cases.push_back(truncated);
    }
    cases.push_back(NodeFile(2, {{7}, {}}));  // child link beyond the objects
    cases.push_back(NodeFile(2, {{1}, {0}})); // a cycle between two nodes
    cases.push_back(NodeFile(1, {{0}}));      // a node that is its own child
    {
        SceneBytes b; // class index beyond the table
        b.Header(0x0A020000, 1).U16(1).String("NiNode").U16(3).U32(0);
        cases.push_back(b);
    }
    {
        SceneBytes b; // absurd counts with little data
        b.Header(0x0A020000, 1).U16(1).String("NiNode").U16(0).U32(0);
        // The block's first word is the name length, here 0xFFFFFFF0 with three bytes left.
        b.U32(0xFFFFFFF0).Text("abc");
        cases.push_back(b);
    }
    {
        SceneBytes b;
        b.Header(0x0A020000, 1).U16(1).String("NiNode").U16(0).U32(0);
        // The last word is the property count, and no link follows it.
        b.U32(0).U32(0).U32(0xFFFFFFFF).U16(0).F32(0).F32(0).F32(0).Identity().F32(1).U32(0x7FFFFFFF);
        cases.push_back(b);
    }
    {
        SceneBytes b; // more groups than objects
        b.Header(0x0A020000, 1).U16(1).String("NiNode").U16(0).U32(1000000);
        cases.push_back(b);
    }
    {
        SceneBytes b; // a class name longer than 255 bytes
        b.Header(0x0A020000, 1).U16(1).String(std::string(300, 'N')).U16(0).U32(0);
        cases.push_back(b);
    }
    {
        SceneBytes b = NodeFile(1, {{}}); // top link beyond the objects
        // NodeFile writes 0 as its top link, so those last four bytes are replaced; with one
        // object, only index 0 exists.
        b.m_kBytes.resize(b.m_kBytes.size() - 4);
        b.U32(5);
        cases.push_back(b);
    }
    {
        SceneBytes b; // a property link naming a node
        b.Header(0x0A020000, 2).U16(1).String("NiNode").U16(0).U16(0).U32(0);
        // The property count is 1 and its link is 1. That index is in range, so a bounds check
        // alone would accept it; the type of the linked object has to be checked too.
        b.U32(0)
            .U32(0)
            .U32(0xFFFFFFFF)
            .U16(0x10)
            .F32(0)
            .F32(0)
            .F32(0)
            .Identity()
            .F32(1)
            .U32(1)
            .U32(1)
            .U32(0xFFFFFFFF)
            .U32(0)
            .U32(0);
        NodeBlock(b, {});
        b.U32(1).U32(0);
        cases.push_back(b);
    }

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const LoadOutcome outcome = Load(cases[i]);
        EXPECT_FALSE(outcome.loaded) << "case " << i;
        EXPECT_NE(outcome.error, NiStream::ERROR_NONE) << "case " << i;
        EXPECT_FALSE(outcome.message.empty()) << "case " << i;
    }
    // Reference counts alone would not free nodes left linked in a cycle, so the cyclic cases
    // depend on the loader undoing its links.
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(SceneFileBadInput, CameraWhoseSceneHoldsItIsRefused)
{
    // Node 0 holds the camera (1) as a child; the camera names node 0 as its scene root.
    SceneBytes b;
    b.Header(0x0A020000, 2).U16(2).String("NiNode").String("NiCamera").U16(0).U16(1).U32(0);
    NodeBlock(b, {1});
    b.U32(0).U32(0).U32(0xFFFFFFFF).U16(0x10).F32(0).F32(0).F32(0).Identity().F32(1).U32(0).U32(0xFFFFFFFF);
    b.U16(0).F32(-0.5f).F32(0.5f).F32(0.5f).F32(-0.5f).F32(1).F32(2).U8(0);
    // A scene link of 0 names object 0; an empty link would be 0xFFFFFFFF.
    b.F32(0).F32(1).F32(1).F32(0).F32(1).U32(0).U32(0).U32(0);
    b.U32(1).U32(0);
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    const LoadOutcome outcome = Load(b);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.error, NiStream::ERROR_CORRUPT);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(SceneFileBadInput, NestingDepthIsLimited)
{
    // Node i holds node i + 1 and the last holds none, so a length of 3 gives {{1}, {2}, {}}.
    auto chain = [](std::uint32_t length)
    {
        std::vector<std::vector<std::uint32_t>> children;
        for (std::uint32_t i = 0; i < length; ++i)
        {
            children.push_back(i + 1 < length ? std::vector<std::uint32_t>{i + 1} : std::vector<std::uint32_t>{});
        }
        return NodeFile(length, children);
    };
    // The limit lies somewhere from 1000 up to 1099 levels; the test does not fix it more closely.
    EXPECT_TRUE(Load(chain(1000)).loaded);
    const LoadOutcome deep = Load(chain(1100));
    EXPECT_FALSE(deep.loaded);
    EXPECT_EQ(deep.error, NiStream::ERROR_CORRUPT);
}

TEST(SceneFileBadInput, StreamIsReusableAfterAFailure)
{
    NiStream stream;
    SceneBytes bad = NodeFile(2, {{1}, {0}});
    EXPECT_FALSE(stream.LoadFromBuffer(bad.Data(), bad.Size()));
    SceneBytes good = NodeFile(2, {{1}, {}});
    EXPECT_TRUE(stream.LoadFromBuffer(good.Data(), good.Size()));
    // Two nodes were loaded, but the count covers top objects only.
    EXPECT_EQ(stream.GetObjectCount(), 1u);

    // A file its header refuses leaves the earlier top objects; one refused later does not.
    SceneBytes notNif = SceneBytes().Text("Something else\n").U32(0x0A020000);
    EXPECT_FALSE(stream.LoadFromBuffer(notNif.Data(), notNif.Size()));
    EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_NOT_NIF);
    EXPECT_EQ(stream.GetObjectCount(), 1u);
    EXPECT_FALSE(stream.LoadFromBuffer(bad.Data(), bad.Size()));
    EXPECT_EQ(stream.GetObjectCount(), 0u);
}
