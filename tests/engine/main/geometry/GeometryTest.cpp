/*
 * Checks vector helpers, triangle strips, triangle lists and per-vertex data, first in memory and
 * then through the stream. Small helpers build heap arrays and strip data, which the tests hand to
 * geometry constructors and do not free themselves. The streaming tests save an object to bytes,
 * load those bytes into a new stream and compare the result with the source. The final test runs
 * the same path with index data that contradicts itself and expects the load to fail. Expected
 * values are small enough to work out by hand from the vertices and indices given.
 */
#include "EngineTestSupport.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/math/VectorRoutines.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Copies the list into a new[] array because the braced list dies with the call expression, while
// the geometry built from it keeps using the points.
NiPoint3* Points(std::initializer_list<NiPoint3> points)
{
    auto* out = new NiPoint3[points.size()];
    std::copy(points.begin(), points.end(), out);
    return out;
}

std::uint16_t* Indices(std::initializer_list<std::uint16_t> indices)
{
    auto* out = new std::uint16_t[indices.size()];
    std::copy(indices.begin(), indices.end(), out);
    return out;
}

// Saves one object, loads the bytes into a local stream and returns the first object found, or
// null if nothing loaded. The result is a counted pointer so that the object can outlive the
// stream. The check is an EXPECT because an ASSERT returns without a value and so cannot stand in
// a function that returns one.
NiObjectPtr GeometryRoundTrip(NiObject* object, std::uint32_t* tops = nullptr)
{
    const std::vector<std::uint8_t> bytes = SaveToBytes({object});
    NiStream stream;
    EXPECT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    if (tops)
    {
        *tops = stream.GetObjectCount();
    }
    return stream.GetObjectCount() ? stream.GetObjectAt(0) : nullptr;
}

// Five vertices on a strip across the XY plane.
NiTriStripsData* MakeStrips(std::uint16_t strips, std::initializer_list<std::uint16_t> lengths,
                            std::initializer_list<std::uint16_t> lists, std::uint16_t triangles)
{
    // The vertex count stays at eight whatever the strips use, so indices 0 to 7 are valid and
    // some vertices may belong to no triangle.
    const std::uint16_t vertices = 8;
    auto* positions = new NiPoint3[vertices];
    for (std::uint16_t i = 0; i < vertices; ++i)
    {
        // Integer division and remainder make a zigzag: 0 is (0,0), 1 is (0,1), 2 is (1,0), 3 is
        // (1,1). Any three consecutive vertices therefore span a real triangle.
        positions[i] = NiPoint3(static_cast<float>(i / 2), static_cast<float>(i % 2), 0.0f);
    }
    // The triangle count is passed in, not derived. For consistent data it is the sum of each
    // length minus two: lengths 3 and 4 give 1 + 2 = 3.
    return new NiTriStripsData(vertices, positions, nullptr, nullptr, nullptr, 0, 0, triangles, strips,
                               Indices(lengths), Indices(lists));
}

// The result starts as zeros, so a query that writes nothing looks like the triangle 0, 0, 0. A
// test for unanswered queries has to call GetTriangleIndices itself with other starting values.
std::array<std::uint16_t, 3> Triangle(const NiTriBasedGeomData& data, std::uint16_t t)
{
    std::array<std::uint16_t, 3> out{};
    data.GetTriangleIndices(t, out[0], out[1], out[2]);
    return out;
}
} // namespace

TEST(VectorRoutines, NormalizeWithinTablePrecisionAndKeepsZero)
{
    NiPoint3 v[3] = {{3.0f, 0.0f, 4.0f}, {9.0f, 9.0f, 9.0f}, {0.0f, 0.0f, 0.0f}};
    NormalizeVectorArray(v, 3, sizeof(NiPoint3));
    // The vector (3,0,4) has length 5, so the exact answer is (0.6, 0, 0.8). The tolerances leave
    // room for an approximate inverse square root.
    EXPECT_NEAR(v[0].x, 0.6f, 0.003f);
    EXPECT_NEAR(v[0].z, 0.8f, 0.004f);
    // A vector times a vector is the dot product, so the root is the length.
    EXPECT_NEAR(std::sqrt(v[1] * v[1]), 1.0f, 0.01f);
    // A zero vector has no direction; it must come back as zero and not as the result of a
    // division by zero.
    EXPECT_EQ(v[2].x, 0.0f);
    EXPECT_EQ(v[2].z, 0.0f);

    // A 24-byte stride normalises every other vector of a packed array.
    NiPoint3 packed[2] = {{0.0f, 2.0f, 0.0f}, {0.0f, 5.0f, 0.0f}};
    // The stride is in bytes and the count is the number of vectors visited. One visit touches
    // offset 0 only; a second would land at byte 24, just past this array of two 12-byte points.
    NormalizeVectorArray(packed, 1, 24);
    EXPECT_NEAR(packed[0].y, 1.0f, 0.01f);
    EXPECT_EQ(packed[1].y, 5.0f);
}

TEST(VectorRoutines, BothTransformPairsAgree)
{
    Transform transform;
    transform.m_fScale = 2.0f;
    transform.m_Translate = NiPoint3(1.0f, 1.0f, 1.0f);
    const NiPoint3 source(1.0f, 2.0f, 3.0f);
    // Both routines must give scale times point plus translation: 2 * (1,2,3) + (1,1,1) = (3,5,7).
    // With a count of zero they must not write to the output at all, which the -1 values reveal.
    for (TransformPointsRoutine routine : {&TransformPointsPlain, &TransformPointsPrescaled})
    {
        NiPoint3 out;
        routine(1, &source, &out, transform);
        EXPECT_EQ(out.x, 3.0f);
        EXPECT_EQ(out.y, 5.0f);
        EXPECT_EQ(out.z, 7.0f);
        NiPoint3 untouched(-1.0f, -1.0f, -1.0f);
        routine(0, &source, &untouched, transform);
        EXPECT_EQ(untouched.x, -1.0f);
    }
    NiPoint3 weighted[1] = {{1.0f, 1.0f, 1.0f}};
    // The weighted source is added to what the target already holds: 1 + 0.5 * 3 = 2.5 for z.
    AddWeightedVectors(weighted, 0.5f, &source, 1);
    EXPECT_EQ(weighted[0].z, 2.5f);
}

TEST(Strips, TrianglesAlternateWindingAcrossStrips)
{
    NiTriStripsDataPtr single = MakeStrips(1, {5}, {0, 1, 2, 3, 4}, 3);
    // Triangle t takes strip entries t, t + 1 and t + 2, and odd triangles swap the first two to
    // keep the facing. Five entries give three triangles, and the middle one turns from 1, 2, 3
    // into 2, 1, 3.
    EXPECT_EQ(StripsToTriangles(*single), (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4}));

    // The swap counts from the start of each strip, not over the whole set. Triangle 1 opens the
    // second strip and stays 3, 4, 5; triangle 2 is the odd one of that strip, so 4, 5, 6 becomes
    // 5, 4, 6.
    NiTriStripsDataPtr two = MakeStrips(2, {3, 4}, {0, 1, 2, 3, 4, 5, 6}, 3);
    const std::array<std::uint16_t, 3> t1{3, 4, 5};
    const std::array<std::uint16_t, 3> t2{5, 4, 6};
    // In order (through the lookup cache), directly, and out of order.
    EXPECT_EQ(Triangle(*two, 0), (std::array<std::uint16_t, 3>{0, 1, 2}));
    EXPECT_EQ(Triangle(*two, 1), t1);
    EXPECT_EQ(Triangle(*two, 2), t2);
    EXPECT_EQ(Triangle(*two, 2), t2);
    EXPECT_EQ(Triangle(*two, 1), t1);
    // Alternating between two strip sets restarts the walk each time.
    for (int round = 0; round < 2; ++round)
    {
        // The two sets hold different lists and lengths, so a lookup position remembered from one
        // set would give a wrong triangle in the other.
        EXPECT_EQ(Triangle(*single, 1), (std::array<std::uint16_t, 3>{2, 1, 3}));
        EXPECT_EQ(Triangle(*two, 2), t2);
    }
    // Past the last triangle nothing is answered.
    std::array<std::uint16_t, 3> none{7, 7, 7};
    // The set has triangles 0 to 2, so index 3 is the first invalid one, and the caller's values
    // must survive.
    two->GetTriangleIndices(3, none[0], none[1], none[2]);
    EXPECT_EQ(none, (std::array<std::uint16_t, 3>{7, 7, 7}));

    std::uint16_t primitives = 0;
    std::uint16_t* lengths = nullptr;
    std::uint16_t* indices = nullptr;
    std::uint32_t count = 0;
    // For strips the primitive count is the number of strips, and the index count is the sum of
    // their lengths, 3 + 4 = 7, not three per triangle.
    two->GetIndexArrays(primitives, lengths, indices, count);
    EXPECT_EQ(primitives, 2);
    EXPECT_EQ(count, 7u);
}

TEST(Strips, NormalsOfAFlatStripPointOneWay)
{
    // The strip uses vertices 0 to 5 only, so the loop below stops before 6 and 7, which have no
    // face to take a normal from.
    NiTriStripsDataPtr strip = MakeStrips(1, {6}, {0, 1, 2, 3, 4, 5}, 4);
    strip->CalculateNormals();
    ASSERT_NE(strip->GetNormals(), nullptr);
    for (std::uint16_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(std::fabs(strip->GetNormals()[i].z), 1.0f, 0.01f) << i;
        // Guards the swap on odd triangles. Vertex 1 belongs to triangles 0 and 1 only; without
        // the swap their face normals would point opposite ways and cancel out.
        EXPECT_EQ(std::signbit(strip->GetNormals()[i].z), std::signbit(strip->GetNormals()[0].z));
    }
    EXPECT_TRUE(strip->GetDirtyFlags() & NiGeometryData::DIRTY_NORMAL);
}

TEST(TriShape, MatchGroupsSmoothSeams)
{
    // Two triangles at a right angle sharing an edge through split vertices 1/3 and 2/4.
    auto* positions = Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, -1}});
    NiPointer<NiTriShapeData> data =
        new NiTriShapeData(6, positions, nullptr, nullptr, nullptr, 0, 0, 2, Indices({0, 1, 2, 3, 5, 4}));
    // Entry v lists the other vertices that share the position of v. The links go both ways, 1 to
    // 3 and 3 to 1, so both halves of a split vertex collect the same faces.
    data->SetVertexMatchGroups({{}, {3}, {4}, {1}, {2}, {}});
    data->CalculateNormals();
    const NiPoint3* n = data->GetNormals();
    EXPECT_NEAR(n[1].x, n[3].x, 1e-6f);
    EXPECT_NEAR(n[1].z, n[3].z, 1e-6f);
    EXPECT_NEAR(n[2].x, n[4].x, 1e-6f);
    // The face normals are (0,0,1) and (1,0,0). Their sum brought to unit length has about 0.71 in
    // x and z, while an unshared vertex would show 0 in one of them.
    EXPECT_GT(std::fabs(n[1].x), 0.5f);
    EXPECT_GT(std::fabs(n[1].z), 0.5f);
    // Vertex 0 belongs to one face only and keeps its face normal.
    EXPECT_NEAR(std::fabs(n[0].z), 1.0f, 0.01f);
}

TEST(TriShape, DynamicDataUsesActiveCountsOnly)
{
    auto* positions = new NiPoint3[12];
    auto* list = new std::uint16_t[30];
    for (int i = 0; i < 12; ++i)
    {
        // The six vertices past the active ones lie at z = 100, so a bound that took them in would
        // move its centre away from zero. The y values bend the row so that the active triangles
        // have area.
        positions[i] = NiPoint3(static_cast<float>(i), static_cast<float>(i * i % 5), i < 6 ? 0.0f : 100.0f);
    }
    for (int t = 0; t < 10; ++t)
    {
        // Triangle t uses vertices t to t + 2. The four active ones end at vertex 5, and vertex 7
        // is first reached by triangle 5, which is inactive.
        list[3 * t] = static_cast<std::uint16_t>(t);
        list[3 * t + 1] = static_cast<std::uint16_t>(t + 1);
        list[3 * t + 2] = static_cast<std::uint16_t>(t + 2);
    }
    NiPointer<NiTriShapeDynamicData> data =
        new NiTriShapeDynamicData(12, positions, nullptr, nullptr, nullptr, 0, 0, 10, list, 6, 4);
    EXPECT_EQ(data->GetVertexCount(), 12);
    // The list length reports the full capacity, 10 * 3 = 30, whereas GetIndexArrays further down
    // reports the active part, 4 * 3 = 12.
    EXPECT_EQ(data->GetTriListLength(), 30u);
    // The bound covers the six active vertices, all on z = 0.
    EXPECT_NEAR(data->GetBound().m_kCenter.z, 0.0f, 1e-5f);
    std::uint16_t primitives = 0;
    std::uint16_t* lengths = nullptr;
    std::uint16_t* indices = nullptr;
    std::uint32_t count = 0;
    data->GetIndexArrays(primitives, lengths, indices, count);
    EXPECT_EQ(count, 12u);
    data->CalculateNormals();
    // Vertices reached only by inactive triangles keep zero normals.
    EXPECT_EQ(data->GetNormals()[7].x, 0.0f);
    EXPECT_EQ(data->GetNormals()[7].y, 0.0f);

    // The counted pointer keeps the loaded object alive; the cast result is a raw pointer and
    // holds no reference.
    NiObjectPtr kept = GeometryRoundTrip(data);
    auto* loaded = NiDynamicCast<NiTriShapeDynamicData>(kept);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(data));
    EXPECT_EQ(loaded->GetActiveTriangleCount(), 4);
}

// Triangle 30000 starts at list entry 90000, which does not fit in 16 bits. Cut to 16 bits the
// offset would be 90000 - 65536 = 24464, where the zeroed list names vertex 0 three times instead
// of 1, 2 and 3.
TEST(TriShape, TriangleVerticesAtUsesFullWidthOffsets)
{
    const std::uint32_t triangles = 30001;
    auto* list = new std::uint16_t[3 * triangles]();
    list[90000] = 1;
    list[90001] = 2;
    list[90002] = 3;
    NiTriShapePtr shape = new NiTriShape(4, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), nullptr, nullptr,
                                         nullptr, 0, 0, static_cast<std::uint16_t>(triangles), list);
    NiPoint3 *p0, *p1, *p2;
    shape->TriangleVerticesAt(30000, p0, p1, p2);
    NiPoint3* base = shape->GetModelData()->GetVertices();
    EXPECT_EQ(p0, base + 1);
    EXPECT_EQ(p1, base + 2);
    EXPECT_EQ(p2, base + 3);
}

TEST(GeometryData, SortedVertexOrderGroupsEqualVertices)
{
    NiPointer<NiTriShapeData> data =
        new NiTriShapeData(5, Points({{2, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 5, 0}, {1, 0, 0}}), nullptr, nullptr,
                           nullptr, 0, 0, 0, nullptr);
    std::uint16_t* order = nullptr;
    std::uint16_t* rank = nullptr;
    // Allocates both arrays and leaves them to the caller, who frees them with delete[]. The order
    // array lists vertices by ascending position, and the rank array is its inverse.
    data->ComputeSortedVertexOrder(order, rank, NiGeometryData::COMPARE_POSITION);
    for (int i = 1; i < 5; ++i)
    {
        // Less or equal, because vertices 0 and 2 share a position, as do 1 and 4, and the order
        // within such a pair is left open.
        EXPECT_LE(data->CompareVertices(order[i - 1], order[i], NiGeometryData::COMPARE_POSITION), 0);
    }
    for (std::uint16_t v = 0; v < 5; ++v)
    {
        EXPECT_EQ(order[rank[v]], v);
    }
    delete[] order;
    delete[] rank;

    // A single vertex leaves nothing to compare, yet both arrays must still be allocated and
    // filled.
    NiPointer<NiTriShapeData> one =
        new NiTriShapeData(1, Points({{0, 0, 0}}), nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    one->ComputeSortedVertexOrder(order, rank, NiGeometryData::COMPARE_POSITION);
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(rank[0], 0);
    delete[] order;
    delete[] rank;
}

TEST(GeometryData, ThreeNormalSetsAndColoursCompareAndStream)
{
    // The flag 0x1000 passed below calls for three vectors per vertex, hence nine for three
    // vertices. Each z is its own index, so a lost or shifted set shows up after loading.
    auto* normals = new NiPoint3[9];
    for (int i = 0; i < 9; ++i)
    {
        normals[i] = NiPoint3(0.0f, 0.0f, static_cast<float>(i));
    }
    // Two sets of three coordinates, one whole set after the other, so set 1 begins at element 3
    // with (0.5, 0.5).
    auto* uv = new TexCoord[6]{{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.5f}, {0.25f, 0}, {0, 0.25f}};
    NiPointer<NiTriShapeData> data = new NiTriShapeData(3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), normals, nullptr,
                                                        uv, 2, 0x1000, 1, Indices({0, 1, 2}));
    data->SetConsistency(NiGeometryData::CONSISTENCY_FIXED);
    data->MarkChanged(NiGeometryData::DIRTY_VERTEX);
    // Positions, normals and texture coordinates add up to 36 + 108 + 48 = 192 bytes; the triangle
    // indices are not counted.
    EXPECT_EQ(data->GetDataByteSize(), 3u * 12 + 9u * 12 + 3u * 2 * 8);
    NiViewerStringsArray strings;
    data->AddViewerStrings(strings);
    EXPECT_NE(std::find(strings.begin(), strings.end(), "NormalBinormalTangent = 4096"), strings.end());

    NiObjectPtr kept = GeometryRoundTrip(data);
    auto* loaded = NiDynamicCast<NiTriShapeData>(kept);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(data));
    EXPECT_EQ(loaded->GetNormals()[8].z, 8.0f);
    EXPECT_EQ(loaded->TextureSetAt(1)[0].u, 0.5f);
    EXPECT_EQ(loaded->TextureSetAt(2), nullptr);
    // Only the consistency travels; the change flags come back clear.
    EXPECT_EQ(loaded->GetDirtyFlags(), NiGeometryData::CONSISTENCY_FIXED);

    NiPointer<NiTriShapeData> colored = new NiTriShapeData(3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr,
                                                           nullptr, nullptr, 0, 0, 1, Indices({0, 1, 2}));
    NiPointer<NiTriShapeData> plain = new NiTriShapeData(3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr,
                                                         nullptr, 0, 0, 1, Indices({0, 1, 2}));
    EXPECT_TRUE(colored->IsEqualTo(plain));
    colored->CreateColors(true);
    // Compared from both sides, because a comparison that looks only at its own colour array would
    // miss the difference when called on the object without one.
    EXPECT_FALSE(colored->IsEqualTo(plain));
    EXPECT_FALSE(plain->IsEqualTo(colored));
}

TEST(Geometry, ShapesAndStripsRoundTripUnderANode)
{
    NiNodePtr root = new NiNode;
    NiTriShapePtr shape = new NiTriShape(3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0, 0,
                                         1, Indices({0, 1, 2}));
    shape->SetName("shape");
    auto* shader = new NiShader;
    shader->SetName("Terrain");
    shader->SetImplementation(2);
    shape->SetShader(shader);
    NiTriStripsPtr strips = new NiTriStrips(MakeStrips(2, {3, 4}, {0, 1, 2, 3, 4, 5, 6}, 3));
    // Built on the very data object the first strips use, so the file has to record one block with
    // two references to it.
    NiTriStripsPtr sharing = new NiTriStrips(static_cast<NiTriStripsData*>(strips->GetModelData()));
    root->AttachChild(shape);
    root->AttachChild(strips);
    root->AttachChild(sharing);

    NiObjectPtr loaded = GeometryRoundTrip(root);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(root));
    auto* node = NiDynamicCast<NiNode>(loaded);
    ASSERT_NE(node, nullptr);
    auto* loadedShape = NiDynamicCast<NiTriShape>(node->GetAt(0));
    ASSERT_NE(loadedShape, nullptr);
    ASSERT_NE(loadedShape->GetShader(), nullptr);
    EXPECT_STREQ(loadedShape->GetShader()->GetName(), "Terrain");
    EXPECT_EQ(loadedShape->GetShader()->GetImplementation(), 2u);
    // Shared data stays shared.
    EXPECT_EQ(static_cast<NiGeometry*>(node->GetAt(1))->GetModelData(),
              static_cast<NiGeometry*>(node->GetAt(2))->GetModelData());

    // Clones share the model data.
    NiObjectPtr clone = shape->CloneObject();
    EXPECT_EQ(NiDynamicCast<NiGeometry>(clone)->GetModelData(), shape->GetModelData());
}

TEST(Geometry, AShaderReferenceIsItsNameAndImplementationAfterTheFlag)
{
    // The flag byte, the name as a stream string, the implementation; a shader without a name
    // writes only the cleared flag, and what is read back names the same shader.
    const struct
    {
        const char* name;
        std::uint32_t implementation;
        // The bytes are the flag, a four-byte length with the lowest byte first, the characters
        // without a terminator, and the implementation in the same byte order. For "Skin" that is
        // 1, then 4, four letters, then 3.
        std::vector<std::uint8_t> tail;
    } cases[] = {
        {"Water", 0xFFFFFFFFu, {1, 5, 0, 0, 0, 'W', 'a', 't', 'e', 'r', 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Skin", 3, {1, 4, 0, 0, 0, 'S', 'k', 'i', 'n', 3, 0, 0, 0}},
        {nullptr, 7, {0}},
    };
    for (const auto& c : cases)
    {
        NiTriShapePtr shape = new NiTriShape(3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0,
                                             0, 1, Indices({0, 1, 2}));
        auto* shader = new NiShader;
        shader->SetName(c.name);
        shader->SetImplementation(c.implementation);
        shape->SetShader(shader);
        const std::vector<std::uint8_t> bytes = SaveToBytes({shape});
        // The shape's block ends with the reference; the file's footer follows it.
        const auto at = std::search(bytes.begin(), bytes.end(), c.tail.begin(), c.tail.end());
        EXPECT_NE(at, bytes.end()) << (c.name ? c.name : "no name");

        NiObjectPtr loaded = GeometryRoundTrip(shape);
        auto* loadedShape = NiDynamicCast<NiTriShape>(loaded);
        ASSERT_NE(loadedShape, nullptr);
        if (!c.name)
        {
            EXPECT_EQ(loadedShape->GetShader(), nullptr);
            continue;
        }
        ASSERT_NE(loadedShape->GetShader(), nullptr);
        EXPECT_STREQ(loadedShape->GetShader()->GetName(), c.name);
        EXPECT_EQ(loadedShape->GetShader()->GetImplementation(), c.implementation);
    }
}

TEST(Geometry, StripsWithoutStripsWriteOnlyTheCount)
{
    NiTriStripsDataPtr empty = new NiTriStripsData;
    // The temporary returned by the round trip lives to the end of this statement, by which time
    // the new pointer holds its own reference.
    NiTriStripsDataPtr loaded = NiDynamicCast<NiTriStripsData>(GeometryRoundTrip(empty));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetStripCount(), 0);
    EXPECT_EQ(loaded->GetStripLists(), nullptr);
}

TEST(Geometry, DamagedIndexDataIsRefused)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so every case builds its
        // object only when the loop reaches it.
        NiObject* (*make)();
    };
    const Case cases[] = {
        {"list names a missing vertex",
         []() -> NiObject*
         {
             return new NiTriShapeData(3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0, 0, 1,
                                       Indices({0, 1, 9}));
         }},
        {"strip names a missing vertex",
         []() -> NiObject*
         {
             auto* data = MakeStrips(1, {3}, {0, 1, 2}, 1);
             // The strip is built with valid indices and then patched; 200 lies far beyond the
             // eight vertices.
             data->GetStripLists()[2] = 200;
             return data;
         }},
        {"strip lengths disagree with the triangle count",
         []() -> NiObject* {
             // A strip of four entries holds two triangles, but the data claims one.
             return MakeStrips(1, {4}, {0, 1, 2, 3}, 1);
         }},
        {"active triangles beyond the list",
         []() -> NiObject*
         {
             return new NiTriShapeDynamicData(3, Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr,
                                              0, 0, 1, Indices({0, 1, 2}), 3, 5);
         }},
    };
    for (const Case& c : cases)
    {
        NiObjectPtr object = c.make();
        const std::vector<std::uint8_t> bytes = SaveToBytes({object});
        NiStream stream;
        EXPECT_FALSE(stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::uint32_t>(bytes.size())))
            << c.name;
        EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT) << c.name;
        // Truncated anywhere, the load fails cleanly.
        for (std::size_t cut = bytes.size() / 2; cut < bytes.size(); cut += 7)
        {
            // A new stream for each cut keeps the outcome of one load from affecting the next.
            // Only failure is demanded, not a certain error code, since the cut can fall in any
            // part of the file.
            NiStream partial;
            EXPECT_FALSE(
                partial.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(cut)));
        }
    }
}
