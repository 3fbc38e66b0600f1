/*
 * Checks how meshes are built, from face arrays and from XML text, and what they then answer about
 * points, neighbouring faces, surfaces and straight lines. The answers are compared with a plain
 * calculation over the mesh's own triangles, or with coordinates small enough to work out by hand.
 * The tests work through the library behind Root(), and the fixture empties it after a test, so a
 * mesh, shape or path pointer must not be carried from one test to another.
 */
#include "PathTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pathtest;

namespace
{
// n x n squares of `size`, two triangles each, the same way the game builds its ground.
class Grid : public iFaceVertexMesh
{
public:
    Grid(int n, int size) : m_n(n), m_size(size) {}
    int faces() const override { return 2 * m_n * m_n; }
    int vertices() const override { return (m_n + 1) * (m_n + 1); }
    // Faces 2s and 2s + 1 split square s along the diagonal from its lowest-numbered vertex q. A
    // row of n squares has n + 1 vertices, so q gains one for each finished row: with n = 3,
    // square 3 starts at vertex 3 + 1 = 4, and faces 6 and 7 are (4, 9, 8) and (4, 5, 9). Both
    // halves run the same way round.
    int vertexIndex(int face, int corner) const override
    {
        const int s = face / 2;
        const int q = s + s / m_n;
        const int even[3] = {q, q + m_n + 2, q + m_n + 1};
        const int odd[3] = {q, q + 1, q + m_n + 2};
        return face % 2 == 0 ? even[corner] : odd[corner];
    }
    // Numbers run along y first and x steps from row to row: with n = 3 and size 10, vertex 9 lies
    // at (20, 10).
    int vertexX(int v) const override { return (v / (m_n + 1)) * m_size; }
    int vertexY(int v) const override { return (v % (m_n + 1)) * m_size; }
    float vertexZ(int v) const override { return float(v % 7); }
    int faceAttribute(int face, int) const override { return face % 3 == 0 ? 4 : -1; }

private:
    // Squares along one side; it must be above zero, since vertexIndex divides by it.
    int m_n;
    int m_size;
};

// Takes the sign of the cross product of the point against the three edges. The point is held when
// no two signs disagree, which works for either winding. A zero counts for neither side, so points
// on edges and corners are held too, and neighbouring faces can hold the same point.
bool FaceHolds(const iMesh* mesh, int face, int x, int y)
{
    std::int32_t px[3];
    std::int32_t py[3];
    float z = 0.0f;
    for (int c = 0; c < 3; ++c)
    {
        mesh->get3DFaceVertex(face, c, px[c], py[c], z);
    }
    int positive = 0;
    int negative = 0;
    for (int e = 0; e < 3; ++e)
    {
        const long long cross =
            (long long)(px[(e + 1) % 3] - px[e]) * (y - py[e]) - (long long)(py[(e + 1) % 3] - py[e]) * (x - px[e]);
        positive += cross > 0;
        negative += cross < 0;
    }
    return positive == 0 || negative == 0;
}

class MeshTest : public ::testing::Test
{
protected:
    // GoogleTest calls this after a failed ASSERT as well, so a test that returns early still
    // leaves the library empty for the next one.
    void TearDown() override { Root()->releaseEverything(); }
};
} // namespace

// The expected cell is found by trying the faces in ascending order and stopping at the first that
// holds the point, which settles the ties on shared edges and corners. With no such face the
// expected cell is -1, and the position must then fail checkPosition.
TEST_F(MeshTest, EveryPointHasTheLowestNumberedFaceHoldingIt)
{
    const Grid grid(3, 10);
    const iFaceVertexMesh* meshes[] = {&grid};
    iMesh* mesh = Root()->buildMeshFromFaces(meshes, 1, nullptr);
    ASSERT_NE(mesh, nullptr);
    // The grid covers 0 to 30 on both axes, so this range also visits points one and two units
    // outside every side.
    for (int y = -2; y <= 32; ++y)
    {
        for (int x = -2; x <= 32; ++x)
        {
            int expected = -1;
            for (int f = 0; f < mesh->getNumberOf3DFaces() && expected < 0; ++f)
            {
                if (FaceHolds(mesh, f, x, y))
                {
                    expected = f;
                }
            }
            const cPosition p = mesh->positionFor3DPoint(x, y, 10000000);
            ASSERT_EQ(p.cell, expected) << x << "," << y;
            ASSERT_EQ(mesh->checkPosition(p), expected >= 0);
        }
    }
    // A face that holds the point is accepted too; one that does not is not.
    EXPECT_TRUE(mesh->checkPosition({10, 10, 7}));
    // The mesh has 18 faces. Face 0 is the lowest one touching (10, 10) and face 7 has that point
    // as a corner, while face 17 reaches from (20, 20) to (30, 30) and face 99 does not exist.
    EXPECT_FALSE(mesh->checkPosition({10, 10, 17}));
    EXPECT_FALSE(mesh->checkPosition({10, 10, 99}));
    // (1, 0) lies on an edge of face 0, to which Grid gives the attribute 4.
    EXPECT_EQ(mesh->getSurfaceType(mesh->positionFor3DPoint(1, 0, 100)), 4);
}

TEST_F(MeshTest, ConnectionsAreSymmetricAndTheBoundaryHasNone)
{
    const Grid grid(4, 25);
    const iFaceVertexMesh* meshes[] = {&grid};
    iMesh* mesh = Root()->buildMeshFromFaces(meshes, 1, nullptr);
    ASSERT_NE(mesh, nullptr);
    int boundary = 0;
    for (int f = 0; f < mesh->getNumberOf3DFaces(); ++f)
    {
        for (int e = 0; e < 3; ++e)
        {
            const int other = mesh->get3DFaceConnection(f, e);
            if (other < 0)
            {
                ++boundary;
                continue;
            }
            // The neighbour must name this face on exactly one of its edges: 0 would be a one-way
            // link, and 2 or 3 a face joined to the same neighbour twice.
            int back = 0;
            for (int k = 0; k < 3; ++k)
            {
                back += mesh->get3DFaceConnection(other, k) == f;
            }
            EXPECT_EQ(back, 1);
        }
    }
    // Four sides of four squares, with one triangle edge per square along the border.
    EXPECT_EQ(boundary, 16);
    // Edge and face numbers out of range get the same -1 as a border edge.
    EXPECT_EQ(mesh->get3DFaceConnection(0, 5), -1);
    EXPECT_EQ(mesh->get3DFaceConnection(-1, 0), -1);
}

TEST_F(MeshTest, MalformedMeshTextIsRefused)
{
    const std::string good = SquareMeshXml(100);
    // Among the cases are an unclosed root, empty lists, text before the root, a foreign root,
    // three points on one line, vertex 7 of three, a word for a number, a number beyond 32 bits, a
    // connection to face 4 of a one-face mesh, an attribute given twice, a closing tag without its
    // opening one, and a second root.
    const std::string cases[] = {
        "",
        "<mesh>",
        "<mesh><mesh3D><verts></verts><tris></tris></mesh3D></mesh>",
        "junk" + good,
        "<other/>",
        "<mesh><mesh3D><verts><vert x=\"0\" y=\"0\"/><vert x=\"10\" y=\"0\"/><vert x=\"20\" y=\"0\"/></verts>"
        "<tris><tri edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\"/></tris></mesh3D></mesh>",
        "<mesh><mesh3D><verts><vert x=\"0\" y=\"0\"/><vert x=\"0\" y=\"9\"/><vert x=\"9\" y=\"0\"/></verts>"
        "<tris><tri edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"7\"/></tris></mesh3D></mesh>",
        "<mesh><mesh3D><verts><vert x=\"0\" y=\"zero\"/></verts></mesh3D></mesh>",
        "<mesh><mesh3D><verts><vert x=\"0\" y=\"999999999999\"/></verts></mesh3D></mesh>",
        "<mesh><mesh3D><verts><vert x=\"0\" y=\"0\"/><vert x=\"0\" y=\"9\"/><vert x=\"9\" y=\"0\"/></verts>"
        "<tris><tri edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\" edge0Connection=\"4\"/>"
        "</tris></mesh3D></mesh>",
        "<mesh><mesh3D><verts><vert x=\"0\" x=\"1\" y=\"0\"/></verts></mesh3D></mesh>",
        "<mesh><mesh3D></verts></mesh3D></mesh>",
        "<mesh><mesh3D><verts><vert x=\"0\" y=\"0\"/></verts></mesh3D></mesh><mesh/>",
    };
    for (const std::string& text : cases)
    {
        EXPECT_EQ(Root()->loadMeshFromBuffer("xml", text.data(), std::uint32_t(text.size()), nullptr), nullptr) << text;
    }
    // A null buffer is refused even with a length of 10, an unknown format name even with good
    // text, and a null face array even with a count of 1.
    EXPECT_EQ(Root()->loadMeshFromBuffer("xml", nullptr, 10, nullptr), nullptr);
    EXPECT_EQ(Root()->loadMeshFromBuffer("tok", good.data(), std::uint32_t(good.size()), nullptr), nullptr);
    EXPECT_EQ(Root()->buildMeshFromFaces(nullptr, 1, nullptr), nullptr);
    // Declarations, comments and a trailing NUL are fine.
    const std::string decorated = "<?xml version=\"1.0\"?>\n<!-- ground -->\n" + good + std::string(1, '\0');
    // The length passed includes the trailing NUL, because std::string::size() counts it where
    // strlen would stop short.
    iMesh* mesh = Root()->loadMeshFromBuffer("xml", decorated.data(), std::uint32_t(decorated.size()), nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNumberOf3DFaces(), 2);
}

TEST_F(MeshTest, LinesThatLeaveTheMeshEndNowhere)
{
    // An L of three squares: the line across the missing corner leaves the mesh.
    const char* text = "<mesh><mesh3D><verts>"
                       "<vert x=\"0\" y=\"0\"/><vert x=\"10\" y=\"0\"/><vert x=\"20\" y=\"0\"/>"
                       "<vert x=\"0\" y=\"10\"/><vert x=\"10\" y=\"10\"/><vert x=\"20\" y=\"10\"/>"
                       "<vert x=\"0\" y=\"20\"/><vert x=\"10\" y=\"20\"/></verts><tris>"
                       "<tri edge0StartVert=\"0\" edge1StartVert=\"3\" edge2StartVert=\"4\"/>"
                       "<tri edge0StartVert=\"0\" edge1StartVert=\"4\" edge2StartVert=\"1\"/>"
                       "<tri edge0StartVert=\"1\" edge1StartVert=\"4\" edge2StartVert=\"5\"/>"
                       "<tri edge0StartVert=\"1\" edge1StartVert=\"5\" edge2StartVert=\"2\"/>"
                       "<tri edge0StartVert=\"3\" edge1StartVert=\"6\" edge2StartVert=\"7\"/>"
                       "<tri edge0StartVert=\"3\" edge1StartVert=\"7\" edge2StartVert=\"4\"/>"
                       "</tris></mesh3D></mesh>";
    // The triangles name no edge connections, so the lines that cross from face to face below
    // depend on neighbours being found from the shared vertices.
    iMesh* mesh = Root()->loadMeshFromBuffer("xml", text, std::uint32_t(std::strlen(text)), nullptr);
    ASSERT_NE(mesh, nullptr);
    const cPosition from = mesh->positionFor3DPoint(2, 18, 100);
    ASSERT_NE(from.cell, -1);
    // The end (18, 8) is itself on the mesh, but at x = 10 the line is at y = 13 and it does not
    // come down to 10 before x = 14.8, so it crosses the missing square.
    EXPECT_EQ(mesh->getCellForEndOfLine(from, 18, 8), -1);
    // Passing exactly through the inner corner stays on the mesh.
    EXPECT_EQ(mesh->getCellForEndOfLine(from, 18, 2), mesh->positionFor3DPoint(18, 2, 100).cell);
    EXPECT_EQ(mesh->getCellForEndOfLine(from, 2, 2), mesh->positionFor3DPoint(2, 2, 100).cell);
    // Here the end point itself lies in the missing square.
    EXPECT_EQ(mesh->getCellForEndOfLine(from, 15, 15), -1);
    // An agent cannot cut the corner either, but may go round it.
    iAgentShape* shape = SquareShape(1);
    mesh->prepareCollision(shape, nullptr);
    mesh->preparePaths(shape, nullptr);
    const cPosition to = mesh->positionFor3DPoint(18, 8, 100);
    EXPECT_TRUE(mesh->testLineCollision(shape, nullptr, from, to));
    iMeshPath* path = mesh->findShortestPath(shape, nullptr, from, to, nullptr);
    ASSERT_NE(path, nullptr);
    // Start, one bend and target: the centre of a square of half-side 1 must keep 1 away from both
    // walls, which puts the bend at (9, 9), just inside the inner corner.
    EXPECT_EQ(path->size(), 3);
    EXPECT_TRUE(path->pointAt(path->size() - 1) == to);
    for (int i = 1; i < path->size(); ++i)
    {
        EXPECT_FALSE(mesh->testLineCollision(shape, nullptr, path->pointAt(i - 1), path->pointAt(i)));
    }
}

TEST_F(MeshTest, TheProgramsBaseMeshTextLoads)
{
    const std::string text =
        "<mesh><mesh3D><verts><vert x=\"0\" y=\"49600\"/><vert x=\"49600\" y=\"49600\"/><vert x=\"0\" y=\"0\"/>"
        "<vert x=\"49600\" y=\"0\"/></verts><tris><tri edge0StartVert=\"0\" edge1StartVert=\"1\" "
        "edge2StartVert=\"2\"/><tri edge0StartVert=\"1\" edge1StartVert=\"3\" edge2StartVert=\"2\" "
        "edge2Connection=\"0\"/></tris></mesh3D></mesh>";
    // Pins the literal's length, so that an accidental edit of the text shows up here and not as a
    // puzzling load result.
    ASSERT_EQ(text.size(), 296u);
    // Options are a flat list of names and values that ends with a null pointer.
    const char* const options[] = {"useIdentityMapping", "true", nullptr};
    iMesh* mesh = Root()->loadMeshFromBuffer("xml", text.data(), std::uint32_t(text.size()), options);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNumberOf3DFaces(), 2);
    // The shared diagonal is y = x. Face 0 lies on the side where y is greater and face 1 where x
    // is greater, so (2, 1) belongs to face 1.
    EXPECT_EQ(mesh->positionFor3DPoint(2, 1, 10000000).cell, 1);
    EXPECT_EQ(mesh->positionFor3DPoint(1, 1, 10000000).cell, 0); // on the shared edge: the lower face
    EXPECT_EQ(mesh->positionFor3DPoint(49600, 49600, 10000000).cell, 0);
    EXPECT_EQ(mesh->positionFor3DPoint(49601, 0, 10000000).cell, -1);
}
