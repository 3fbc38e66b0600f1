/*
 * Builds screen elements, lets Rebuild join them into one set of vertex arrays and one triangle
 * list, and checks the result against hand-worked numbers. Adding or removing an element changes
 * only the element slots; positions, colours, texture sets and triangles follow at the next
 * Rebuild. The later tests save and load the data, feed in hand-made and damaged bytes, and clone
 * the geometry that holds it. A shared fixture compares the count of live elements before and
 * after each test, so an element that is not released fails the test that made it.
 */
#include "OverlayTestSupport.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/overlays/NiScreenGeometry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Point2 = NiScreenGeometryData::Point2;

// Blue holds the vertex index, so a test can tell which vertex a colour came from: Colors(4,
// 0.5f)[2] is (0.5, 0, 2, 1). The array is handed on to an element, and nothing in these tests
// deletes it.
NiColorA* Colors(std::uint16_t count, float red)
{
    auto* colors = new NiColorA[count];
    for (std::uint16_t i = 0; i < count; ++i)
    {
        colors[i] = NiColorA(red, 0.0f, static_cast<float>(i), 1.0f);
    }
    return colors;
}

// Set k of vertex v holds (k, v).
TexCoord* Sets(std::uint16_t count, std::uint16_t sets)
{
    // The sets lie one after another, each with count entries. With count 4, vertex 2 of set 1 is
    // entry 1 * 4 + 2 = 6 and holds (1, 2).
    auto* textures = new TexCoord[count * sets];
    for (std::uint16_t k = 0; k < sets; ++k)
    {
        for (std::uint16_t v = 0; v < count; ++v)
        {
            textures[k * count + v] = TexCoord(static_cast<float>(k), static_cast<float>(v));
        }
    }
    return textures;
}

// Point i is (i, 2i), so Fan(3) gives (0, 0), (1, 2), (2, 4). The points lie on one line; the
// tests that use them look at counts, indices and stored values, not at area.
Point2* Fan(std::uint16_t count)
{
    auto* points = new Point2[count];
    for (std::uint16_t i = 0; i < count; ++i)
    {
        points[i] = {static_cast<float>(i), static_cast<float>(2 * i)};
    }
    return points;
}

// Copies only the active part of the list, three indices per triangle. The list itself may be
// longer, because a rebuild with fewer elements keeps the larger array.
std::vector<std::uint16_t> Triangles(const NiScreenGeometryData& data)
{
    const std::uint16_t* list = data.GetTriList();
    return std::vector<std::uint16_t>(list, list + 3 * data.GetTriangleCount());
}

// The live element count is static, so the fixture compares it with its value at the start and
// does not assume zero. Smart pointers local to a test body are gone before TearDown runs, which
// is why their elements must already be off the count there.
class ScreenGeometry : public ::testing::Test
{
protected:
    void SetUp() override { m_uiElementsBefore = NiScreenGeometryData::GetElementsInUse(); }
    void TearDown() override { EXPECT_EQ(NiScreenGeometryData::GetElementsInUse(), m_uiElementsBefore); }

    std::uint32_t m_uiElementsBefore = 0;
};

TEST_F(ScreenGeometry, RectangleBecomesTwoTrianglesAtItsPixelCorners)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    EXPECT_EQ(data->AddRectangle(10, 20, 30, 40, nullptr, nullptr, 0), 0u);
    const NiScreenGeometryData::ScreenElement* element = data->GetElement(0);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->m_usVertices, 4);
    // The arguments are left, top, width and height, so the far corner is (10 + 30, 20 + 40) =
    // (40, 60). The order runs from (left, top) to (left, bottom), (right, bottom) and (right,
    // top), and the triangle indices below depend on it.
    const float corners[4][2] = {{10, 20}, {10, 60}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(element->m_pkVertex[i].x, corners[i][0]);
        EXPECT_EQ(element->m_pkVertex[i].y, corners[i][1]);
    }
    EXPECT_EQ(data->GetActiveVertexCount(), 0); // nothing before the owner rebuilds

    data->Rebuild();
    EXPECT_EQ(data->GetActiveVertexCount(), 4);
    ASSERT_EQ(data->GetVertexCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data->GetVertices()[i], NiPoint3(corners[i][0], corners[i][1], 0.0f));
    }
    // A polygon is cut as a fan around its first vertex: 0, 1, 2 and then 0, 2, 3.
    EXPECT_EQ(Triangles(*data), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(data->GetColors(), nullptr);
    EXPECT_EQ(data->GetTextureSets(), 0);
    EXPECT_EQ(data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0x0FFF);
    // The centre is halfway between the corners: (10 + 40) / 2 = 25 and (20 + 60) / 2 = 40.
    EXPECT_EQ(data->GetBound().m_kCenter, NiPoint3(25, 40, 0));
}

TEST_F(ScreenGeometry, FractionsAreScaledToTheCurrentTarget)
{
    // Rebuild takes the target size from the current renderer when the data is not pixel accurate,
    // so one has to be in place before the first Rebuild.
    CurrentRenderer current(new RecordingRenderer(800, 600));
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->AddPolygon(3, new Point2[3]{{0.5f, 0.5f}, {1, 0}, {0, 1}}, nullptr, nullptr, 0);
    data->Rebuild();
    // 0.5 of 800 is 400 and 0.5 of 600 is 300.
    EXPECT_EQ(data->GetVertices()[0], NiPoint3(400, 300, 0));
    EXPECT_EQ(data->GetVertices()[1], NiPoint3(800, 0, 0));
    // The element still holds its fractions, since scaling touches only the rebuilt vertices.
    // Switching the flag and rebuilding therefore gives 0.5 back, not 400.
    data->SetPixelAccurate(true);
    data->Rebuild();
    EXPECT_EQ(data->GetVertices()[0], NiPoint3(0.5f, 0.5f, 0));
}

TEST_F(ScreenGeometry, ElementsFollowEachOtherWithColoursAndTextureSetsFilledPerElement)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    data->AddRectangle(0, 0, 1, 1, nullptr, Sets(4, 1), 1);
    data->AddRectangle(5, 5, 1, 1, Colors(4, 0.5f), Sets(4, 2), 2);
    data->Rebuild();
    EXPECT_EQ(data->GetActiveVertexCount(), 8);
    EXPECT_EQ(data->GetTriangleCount(), 4);
    // The second rectangle starts at vertex 4, so its fan is the first one's indices plus 4.
    EXPECT_EQ(Triangles(*data), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(data->GetVertices()[4], NiPoint3(5, 5, 0));

    // One element with colours gives every vertex a colour; the others get zero.
    ASSERT_NE(data->GetColors(), nullptr);
    EXPECT_EQ(data->GetColors()[1], NiColorA());
    // Vertex 6 is vertex 2 of the second rectangle, hence the blue value 2.
    EXPECT_EQ(data->GetColors()[6], NiColorA(0.5f, 0, 2, 1));

    // The largest set count wins; sets an element lacks are zero.
    ASSERT_EQ(data->GetTextureSets(), 2);
    // Both sets span all eight vertices. Entries 0 to 3 belong to the first rectangle and 4 to 7
    // to the second, so set1[2] falls on the element with only one set and set1[6] on vertex 2 of
    // the element with two.
    const TexCoord* set0 = data->TextureSetAt(0);
    const TexCoord* set1 = data->TextureSetAt(1);
    EXPECT_FALSE(set0[3].Differs(TexCoord(0, 3)));
    EXPECT_FALSE(set0[7].Differs(TexCoord(0, 3)));
    EXPECT_FALSE(set1[2].Differs(TexCoord(0, 0)));
    EXPECT_FALSE(set1[6].Differs(TexCoord(1, 2)));
}

TEST_F(ScreenGeometry, RemovingAndRebuildingKeepsTheLargestArrays)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    data->AddRectangle(0, 0, 1, 1, nullptr, nullptr, 0);
    data->AddPolygon(6, Fan(6), nullptr, nullptr, 0);
    data->Rebuild();
    // 4 + 6 vertices, and 2 + 4 triangles from the two fans.
    EXPECT_EQ(data->GetVertexCount(), 10);
    EXPECT_EQ(data->GetTriangleCount(), 6);
    // Kept to show that the smaller rebuild below writes into the same array and does not allocate
    // a new one.
    const NiPoint3* positions = data->GetVertices();

    data->RemoveAllElements();
    EXPECT_EQ(data->GetElementArraySize(), 0u);
    data->AddRectangle(3, 3, 1, 1, nullptr, nullptr, 0);
    data->Rebuild();
    // GetVertexCount tells how many vertices the arrays hold, GetActiveVertexCount how many are in
    // use. Code that walks the vertices to draw them needs the second: here 4 of 10.
    EXPECT_EQ(data->GetVertexCount(), 10);
    EXPECT_EQ(data->GetVertices(), positions);
    // Room for the six triangles of the first rebuild, of which two are now used.
    EXPECT_EQ(data->GetTriListLength(), 18u);
    EXPECT_EQ(data->GetActiveVertexCount(), 4);
    EXPECT_EQ(data->GetTriangleCount(), 2);
    EXPECT_EQ(data->GetVertices()[0], NiPoint3(3, 3, 0));

    // With no element left no triangle stays behind to name inactive vertices.
    data->RemoveAllElements();
    data->Rebuild();
    EXPECT_EQ(data->GetActiveVertexCount(), 0);
    EXPECT_EQ(data->GetTriangleCount(), 0);
    EXPECT_EQ(data->GetVertexCount(), 10);
}

TEST_F(ScreenGeometry, ElementsOfFewerThanThreeVerticesMakeNoTriangles)
{
    // Counted as vertices minus two per element, a point beside a pentagon would claim two
    // triangles while the pentagon's fan writes three.
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    data->AddPolygon(1, Fan(1), nullptr, nullptr, 0);
    data->AddPolygon(5, Fan(5), nullptr, nullptr, 0);
    // An element with no vertices and no arrays is accepted and adds to neither count.
    data->AddPolygon(0, nullptr, nullptr, nullptr, 0);
    data->Rebuild();
    EXPECT_EQ(data->GetActiveVertexCount(), 6);
    // The single point takes vertex 0, so the pentagon's fan turns around vertex 1.
    EXPECT_EQ(Triangles(*data), (std::vector<std::uint16_t>{1, 2, 3, 1, 3, 4, 1, 4, 5}));
    EXPECT_EQ(data->GetTriListLength(), 9u);
}

TEST_F(ScreenGeometry, ElementsPastTheVertexLimitAreLeftOut)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    // The trailing parentheses set all points to zero, so the rebuild reads defined values.
    data->AddPolygon(40000, new Point2[40000](), nullptr, nullptr, 0);
    // 40000 + 30000 is more than the 65535 that a 16-bit count can hold, so this element is
    // skipped as a whole. The rectangle after it still fits, which shows that the rebuild goes on
    // after a skipped element: 40000 + 4 = 40004.
    data->AddPolygon(30000, new Point2[30000](), nullptr, nullptr, 0);
    data->AddRectangle(0, 0, 1, 1, nullptr, nullptr, 0);
    data->Rebuild();
    EXPECT_EQ(data->GetActiveVertexCount(), 40004);
    EXPECT_EQ(data->GetVertexCount(), 40004);
    EXPECT_EQ(data->GetTriangleCount(), 39998 + 2);
}

TEST_F(ScreenGeometry, InsertionAppendsOrFillsTheFirstHole)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    for (int i = 0; i < 5; ++i)
    {
        // The return value is the slot index. Without a hole each element goes to the end; filling
        // a hole is tested further down, where a loaded file supplies an empty slot.
        EXPECT_EQ(data->AddRectangle(0, 0, 1, 1, nullptr, nullptr, 0), static_cast<std::uint32_t>(i));
    }
    // 5 is one past the last slot and 1000 far beyond it; both give null, so callers can probe an
    // index without checking the size first.
    EXPECT_EQ(data->GetElement(5), nullptr);
    EXPECT_EQ(data->GetElement(1000), nullptr);
    EXPECT_EQ(data->GetElementCount(), 5u);
}

TEST_F(ScreenGeometry, ElementDataReplacesArraysAndRectanglesReuseFourVertices)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->AddPolygon(3, Fan(3), Colors(3, 1), Sets(3, 1), 1);
    NiScreenGeometryData::ScreenElement* element = data->GetElement(0);
    Point2* positions = element->m_pkVertex;
    NiColorA* colors = element->m_pkColor;
    // Same count: the element's own arrays may be handed back.
    element->SetData(3, positions, colors, nullptr, 0);
    EXPECT_EQ(element->m_pkVertex, positions);
    EXPECT_EQ(element->m_pkColor, colors);
    EXPECT_EQ(element->m_pkTexture, nullptr);

    element->SetRectangle(1, 2, 3, 4, nullptr, nullptr, 0);
    EXPECT_EQ(element->m_usVertices, 4);
    EXPECT_EQ(element->m_pkColor, nullptr);
    // Read only after the first SetRectangle, because the step from three to four vertices needs
    // another position array. From here on the count stays at four and the array is reused.
    Point2* corners = element->m_pkVertex;
    element->SetRectangle(10, 20, 30, 40, Colors(4, 0), nullptr, 0);
    EXPECT_EQ(element->m_pkVertex, corners);
    // Vertex 2 is the far corner: 10 + 30 and 20 + 40.
    EXPECT_EQ(element->m_pkVertex[2].x, 40);
    EXPECT_EQ(element->m_pkVertex[2].y, 60);
    ASSERT_NE(element->m_pkColor, nullptr);
}

TEST_F(ScreenGeometry, StreamsElementsAndComparesThem)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    // The three elements differ in which optional arrays they have: colours with two sets,
    // neither, and one set without colours. Each combination has to survive the file.
    data->AddRectangle(10, 20, 30, 40, Colors(4, 0.25f), Sets(4, 2), 2);
    data->AddPolygon(3, Fan(3), nullptr, nullptr, 0);
    data->AddPolygon(5, Fan(5), nullptr, Sets(5, 1), 1);
    data->Rebuild();
    NiObjectPtr loaded = RoundTrip(data);
    auto* copy = NiDynamicCast<NiScreenGeometryData>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetPixelAccurate());
    EXPECT_EQ(copy->GetElementCount(), 3u);
    EXPECT_EQ(copy->GetActiveVertexCount(), 0); // loading does not rebuild
    // Equal although the copy has no active vertices yet and the original has 4 + 3 + 5 = 12, so
    // the active count plays no part in equality.
    EXPECT_TRUE(copy->IsEqualTo(data));
    // The copy was not rebuilt, so its 2 + 1 + 3 = 6 triangles come from the file.
    EXPECT_EQ(copy->GetTriangleCount(), data->GetTriangleCount());
    copy->Rebuild();
    EXPECT_TRUE(copy->IsEqualTo(data));

    // Changes the last coordinate of the last element from 4 to 9 without a rebuild, so only the
    // element's own array differs. A comparison of the rebuilt arrays alone would miss it.
    copy->GetElement(2)->m_pkTexture[4].v = 9.0f;
    EXPECT_FALSE(copy->IsEqualTo(data));
    // Put back first, so that the pixel flag is the only difference in the next check.
    copy->GetElement(2)->m_pkTexture[4].v = data->GetElement(2)->m_pkTexture[4].v;
    copy->SetPixelAccurate(false);
    EXPECT_FALSE(copy->IsEqualTo(data));
}

TEST_F(ScreenGeometry, EmptySlotsAreWrittenAsZeroCountsAndReadBackEmpty)
{
    // Hand-made current block: an empty trishape part, pixel flag, three slots of which the
    // middle one is empty.
    SceneBytes b;
    b.Header(0x0A020000, 1).U16(1).String("NiScreenGeometryData").U16(0).U32(0);
    b.U32(0).U16(0).U8(0).U8(0).U8(0).U16(0).U8(0); // group, vertices, keep, compress, no positions, flags, no normals
    b.F32(0).F32(0).F32(0).F32(0).U8(0).U16(0);     // bound, no colours, dirty flags
    b.U16(0).U32(0).U8(0).U16(0);                   // triangles, list length, no list, match groups
    b.U8(1).U32(3);                                 // pixel accurate, three slots
    // Slot 0 has three vertices, positions (1, 2), (3, 4), (5, 6), no colours and no texture sets.
    b.U16(3).U8(1).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).U8(0).U16(0);
    b.U16(0); // empty slot
    // Slot 2 has four vertices, no positions, no colours and one texture set. The eight floats
    // after it are the pairs (0, 1) to (6, 7).
    b.U16(4).U8(0).U8(0).U16(1);
    for (int i = 0; i < 8; ++i)
    {
        b.F32(static_cast<float>(i));
    }
    b.U32(1).U32(0);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    auto* data = NiDynamicCast<NiScreenGeometryData>(stream.GetObjectAt(0));
    ASSERT_NE(data, nullptr);
    // The array size counts slots, holes included; the element count leaves holes out. A loop over
    // GetElement has to run to the array size and skip null.
    EXPECT_EQ(data->GetElementArraySize(), 3u);
    EXPECT_EQ(data->GetElementCount(), 2u);
    EXPECT_EQ(data->GetElement(1), nullptr);
    const NiScreenGeometryData::ScreenElement* last = data->GetElement(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_pkVertex, nullptr);
    EXPECT_EQ(last->m_usTextureSets, 1);
    EXPECT_EQ(last->m_pkTexture[3].v, 7.0f);

    // Missing positions count as zero when rebuilt.
    data->Rebuild();
    // 3 + 4 vertices. The hole adds none, so slot 2 starts at vertex 3 and vertex 5 belongs to it.
    EXPECT_EQ(data->GetActiveVertexCount(), 7);
    EXPECT_EQ(data->GetVertices()[2], NiPoint3(5, 6, 0));
    EXPECT_EQ(data->GetVertices()[5], NiPoint3(0, 0, 0));

    // Written back, the hole stays a zero count; a later element is still compared.
    NiObjectPtr copy = RoundTrip(data);
    ASSERT_TRUE(copy);
    auto* copied = static_cast<NiScreenGeometryData*>(copy.Get());
    EXPECT_EQ(copied->GetElement(1), nullptr);
    EXPECT_TRUE(copied->IsEqualTo(data));
    // Slot 2 is the one that a loop ending at the element count, which is 2, would never reach.
    copied->GetElement(2)->m_pkTexture[0].u = 5.0f;
    EXPECT_FALSE(copied->IsEqualTo(data)) << "slots past the non-null count are compared too";

    // New elements go into the hole only when asked to.
    EXPECT_EQ(copied->AddRectangle(0, 0, 1, 1, nullptr, nullptr, 0), 3u);
    // With reuse on, the first new element takes hole 1. No hole is then left, so the next one is
    // appended as slot 3.
    data->SetReuseEmptySlots(true);
    EXPECT_EQ(data->AddRectangle(0, 0, 1, 1, nullptr, nullptr, 0), 1u);
    EXPECT_EQ(data->AddRectangle(0, 0, 1, 1, nullptr, nullptr, 0), 3u);
    stream.ReleaseTopObjects();
}

TEST_F(ScreenGeometry, OldFilesCarryTheTriangleListAfterThePixelFlag)
{
    const std::uint32_t version = NiStream::Version(10, 0, 1, 0);
    SceneBytes b;
    b.Header(version, 1).U16(1).String("NiScreenGeometryData").U16(0).U32(0);
    b.U32(0).U16(3).U8(1); // group, three vertices, positions follow
    for (int i = 0; i < 9; ++i)
    {
        b.F32(static_cast<float>(i));
    }
    b.U16(0).U8(0).F32(0).F32(0).F32(0).F32(1).U8(0).U16(0); // flags, no normals, bound, no colours, dirty
    b.U8(0);                                                 // not pixel accurate
    // All values are 16 bits wide here, the list length too, whereas the current block stores that
    // length in 32 bits and places the triangles before the pixel flag.
    b.U16(3).U16(1).U16(3).U16(0).U16(1).U16(2);             // vertices, triangles, list
    b.U32(0);                                                // no elements
    b.U32(1).U32(0);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    auto* data = NiDynamicCast<NiScreenGeometryData>(stream.GetObjectAt(0));
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->GetPixelAccurate());
    EXPECT_EQ(data->GetTriangleCount(), 1);
    EXPECT_EQ(Triangles(*data), (std::vector<std::uint16_t>{0, 1, 2}));
    stream.ReleaseTopObjects();

    // An index past the vertices, and more vertices than the arrays hold, are refused.
    struct Case
    {
        const char* m_pcName;
        // Distance in bytes from the end of the file back to the 16-bit value that is overwritten.
        std::size_t m_uiFromEnd;
        std::uint16_t m_usValue;
    };
    // The file ends with 8 bytes of top objects and 4 of element count. Before them lie three
    // indices (6 bytes), the list length, the triangle count and the vertex count (2 bytes each).
    // So 2 further back is the last index, 8 the list length and 12 the vertex count. Index 3 is
    // out of range for three vertices, and two indices are too few for one triangle.
    const Case cases[] = {{"index", 8 + 4 + 2, 3}, {"vertices", 8 + 4 + 12, 4}, {"short list", 8 + 4 + 8, 2}};
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes(b.m_kBytes);
        std::memcpy(bytes.data() + bytes.size() - c.m_uiFromEnd, &c.m_usValue, 2);
        const LoadResult result = LoadBytes(bytes);
        EXPECT_FALSE(result.m_bLoaded) << c.m_pcName;
        EXPECT_EQ(result.m_iError, NiStream::ERROR_CORRUPT) << c.m_pcName;
    }
}

TEST_F(ScreenGeometry, DamagedFilesAreRefusedAsCorrupt)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->AddRectangle(1, 2, 3, 4, Colors(4, 1), Sets(4, 1), 1);
    data->Rebuild();
    const std::vector<std::uint8_t> bytes = SaveToBytes({data});
    EXPECT_EQ(CountAcceptedTruncations(bytes, FirstBlockOffset(bytes)), 0u);

    // The element's texture-set count, just before its 4 x 2 floats and the top objects.
    std::vector<std::uint8_t> sets(bytes);
    const std::uint16_t tooMany = 64;
    // Counting back: 8 bytes of top objects, 32 of texture coordinates, 2 for the count itself. 64
    // sets of four vertices would need 2048 bytes where only 40 follow.
    std::memcpy(sets.data() + sets.size() - 8 - 32 - 2, &tooMany, 2);
    EXPECT_EQ(LoadBytes(sets).m_iError, NiStream::ERROR_CORRUPT);

    // An element count far beyond the data.
    std::vector<std::uint8_t> count(bytes);
    // The sum in brackets is the one element: vertex count 2, position mark 1, positions 32,
    // colour mark 1, colours 64, set count 2, coordinates 32, together 134 bytes. The 32-bit
    // element count lies just before it.
    const std::size_t countAt = count.size() - 8 - (2 + 1 + 32 + 1 + 64 + 2 + 32) - 4;
    const std::uint32_t huge = 0x7FFFFFFF;
    std::memcpy(count.data() + countAt, &huge, 4);
    EXPECT_EQ(LoadBytes(count).m_iError, NiStream::ERROR_CORRUPT);
}

TEST_F(ScreenGeometry, GeometryClonesShareTheDataAndStreamAsTriangleShapes)
{
    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    data->AddRectangle(1, 2, 3, 4, nullptr, nullptr, 0);
    data->Rebuild();
    NiScreenGeometryPtr geometry = new NiScreenGeometry(data);
    EXPECT_EQ(geometry->GetScreenData(), data);

    CloneContext context;
    NiScreenGeometryPtr clone = static_cast<NiScreenGeometry*>(geometry->Clone(context));
    EXPECT_TRUE(NiIsExactKindOf<NiScreenGeometry>(clone));
    // A cloned geometry points at the same data, and cloning the data itself returns the same
    // object. A change to the elements through one geometry therefore shows in its clones.
    EXPECT_EQ(clone->GetModelData(), data);
    EXPECT_EQ(data->CloneObject(), data.Get());

    NiObjectPtr loaded = RoundTrip(geometry);
    auto* copy = NiDynamicCast<NiScreenGeometry>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetScreenData(), nullptr);
    EXPECT_TRUE(copy->IsEqualTo(geometry));
    EXPECT_EQ(copy->GetScreenData()->GetElementCount(), 1u);

    NiViewerStringsArray strings;
    geometry->AddViewerStrings(strings);
    // The geometry adds nothing after its own header, so the header comes last.
    EXPECT_EQ(strings.back(), MakeViewerHeaderString("NiScreenGeometry"));
    strings.clear();
    data->AddViewerStrings(strings);
    ASSERT_GE(strings.size(), 3u);
    // The data writes its header and two lines after it, hence the third place from the end.
    EXPECT_EQ(strings[strings.size() - 3], MakeViewerHeaderString("NiScreenGeometryData"));
    EXPECT_EQ(strings.back(), MakeUIntViewerString("Num Elements", 1));
}
} // namespace
