/*
 * Writes a found path to bytes, reads it back and compares it point by point, then alters single
 * fields of those bytes and expects reading to fail. The layout the test relies on is a 12-byte
 * header followed by 12 bytes per point. Reading needs the mesh as well as the bytes, because
 * coordinates and cells are checked against it.
 */
#include "PathTestWorld.h"

#include <gtest/gtest.h>

#include <string>

using namespace pathtest;

namespace
{
// Collects what writePath sends. The size is passed on to append, so zero bytes inside the data
// are kept.
class Bytes : public iOutputStream
{
public:
    void Append(const char* data, unsigned long size) override { text.append(data, size); }
    std::string text;
};
} // namespace

TEST(PathCodec, WrittenPathsReadBackExactly)
{
    iMesh* mesh = SquareMesh(500);
    iAgentShape* shape = SquareShape(5);
    mesh->prepareCollision(shape, nullptr);
    mesh->preparePaths(shape, nullptr);
    iQueryContext* context = mesh->newContext();
    iAgentShape* post = SquareShape(40);
    // The post stands at the middle of the straight line between start and target, so the path has
    // to bend and more than two points get written.
    context->insertAgent(mesh->placeAgent(post, mesh->positionFor3DPoint(250, 250, 100)));
    iMeshPath* path = mesh->findShortestPath(shape, context, mesh->positionFor3DPoint(100, 240, 100),
                                             mesh->positionFor3DPoint(400, 260, 100), nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_GT(path->size(), 2);
    Bytes out;
    mesh->writePath(path, &out);
    EXPECT_EQ(out.text.size(), 12u + 12u * std::size_t(path->size()));
    // One trailing NUL is accepted; two are among the refused forms below.
    for (const std::string& bytes : {out.text, out.text + std::string(1, '\0')})
    {
        iMeshPath* copy = mesh->readPath(bytes.data(), std::uint32_t(bytes.size()));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->size(), path->size());
        for (int i = 0; i < path->size(); ++i)
        {
            EXPECT_TRUE(copy->pointAt(i) == path->pointAt(i));
        }
        EXPECT_EQ(copy->pathLength(), path->pathLength());
        copy->release();
    }
    // Damaged forms are refused.
    std::string wrongMagic = out.text;
    // Bytes 0, 4 and 8 begin the header's three fields. Raising the count at 8 without adding data
    // makes the length disagree: three points take 48 bytes, four would need 60.
    wrongMagic[0] = 'X';
    std::string newerVersion = out.text;
    newerVersion[4] = 2;
    std::string moreCounted = out.text;
    moreCounted[8] = char(moreCounted[8] + 1);
    std::string offMesh = out.text;
    // The first point starts at byte 12 with x, low byte first. Here x = 100 turns into 0x7fff =
    // 32767, far outside a mesh of 500.
    offMesh[12] = char(0xff);
    offMesh[13] = char(0x7f);
    std::string cellOutOfRange = out.text;
    // The first point's cell starts at byte 20, and the mesh has just the faces 0 and 1.
    cellOutOfRange[20] = 9;
    const std::string cases[] = {std::string(),
                                 out.text.substr(0, 11),
                                 out.text.substr(0, out.text.size() - 1),
                                 out.text + "x",
                                 out.text + std::string(2, '\0'),
                                 wrongMagic,
                                 newerVersion,
                                 moreCounted,
                                 offMesh,
                                 cellOutOfRange};
    for (const std::string& bytes : cases)
    {
        EXPECT_EQ(mesh->readPath(bytes.data(), std::uint32_t(bytes.size())), nullptr) << bytes.size();
    }
    // 24 bytes would be a fitting length for a path of one point, so it is the null pointer that
    // is refused.
    EXPECT_EQ(mesh->readPath(nullptr, 24), nullptr);
    path->release();
    Root()->releaseEverything();
}
