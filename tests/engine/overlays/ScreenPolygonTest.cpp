/*
 * Checks a polygon that copies its vertex arrays and carries its own property state. The tests
 * follow it from creation through drawing, saving, loading and cloning to its release by the
 * current renderer. Properties are compared by identity, so a clone that refers to the same
 * properties equals its source, while a loaded copy with equal but separate ones does not. The
 * file tests fix the byte layout of the current format, read an older one, and expect damaged
 * links to be reported as corrupt.
 */
#include "OverlayTestSupport.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiZBufferProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// Entry i of the three arrays describes the same vertex. Tests that ask for three vertices use the
// first three entries.
const NiPoint3 Square[4] = {{10, 20, 0}, {10, 60, 0}, {40, 60, 0}, {40, 20, 0}};
const TexCoord Corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const NiColorA Tints[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};

// Runs over the polygon's own count, so expected must hold at least that many points. A polygon
// without vertices would match anything, which is why the callers check the count as well.
bool SamePositions(const NiScreenPolygon& polygon, const NiPoint3* expected)
{
    for (std::uint16_t i = 0; i < polygon.GetVertexCount(); ++i)
    {
        if (polygon.GetVertices()[i] != expected[i])
        {
            return false;
        }
    }
    return true;
}
} // namespace

TEST(ScreenPolygon, CreationCopiesTheArraysAndGivesADefaultState)
{
    NiPoint3 positions[4] = {Square[0], Square[1], Square[2], Square[3]};
    NiScreenPolygonPtr polygon = new NiScreenPolygon(4, positions, Corners, nullptr);
    // Written after the constructor has run: if the polygon kept the caller's pointer, the
    // comparison with Square below would fail.
    positions[0] = NiPoint3(99, 99, 99);
    EXPECT_EQ(polygon->GetVertexCount(), 4);
    EXPECT_TRUE(SamePositions(*polygon, Square));
    EXPECT_NE(polygon->GetTextures(), Corners);
    EXPECT_EQ(polygon->GetTextures()[2].u, 1.0f);
    EXPECT_EQ(polygon->GetColors(), nullptr);
    EXPECT_EQ(polygon->GetRevisionFlags(), 0);
    EXPECT_EQ(polygon->GetRendererData(), nullptr);
    ASSERT_NE(polygon->GetPropertyState(), nullptr);
    // Compares pointers: the new state refers to the shared default property, not to an equal
    // copy.
    EXPECT_EQ(polygon->GetPropertyState()->GetProperty(NiProperty::ALPHA), GetDefaultProperty(NiProperty::ALPHA));

    NiViewerStringsArray strings;
    polygon->AddViewerStrings(strings);
    const auto header = std::find(strings.begin(), strings.end(), MakeViewerHeaderString("NiScreenPolygon"));
    ASSERT_NE(header, strings.end());
    // The header, four lines for the polygon's fields, then one line per property type. This has
    // to hold before header[5], the first property line, may be read.
    ASSERT_EQ(strings.end() - header, 5 + NiProperty::MAX_TYPES);
    EXPECT_EQ(header[1], MakeUShortViewerString("m_usVertices", 4));
    EXPECT_EQ(header[5], MakePointerViewerString("NiAlphaProperty", GetDefaultProperty(NiProperty::ALPHA)));

    // Unlike the constructor above, CreateObject leaves the property state null, so code that
    // receives such an object cannot count on having one.
    NiScreenPolygonPtr empty = NiDynamicCast<NiScreenPolygon>(NiScreenPolygon::CreateObject());
    EXPECT_EQ(empty->GetVertexCount(), 0);
    EXPECT_EQ(empty->GetVertices(), nullptr);
    EXPECT_EQ(empty->GetPropertyState(), nullptr);
}

TEST(ScreenPolygon, DrawsWithItsOwnStateAndNoEffectsAndIsReleasedThroughTheCurrentRenderer)
{
    auto* renderer = new RecordingRenderer(800, 600);
    CurrentRenderer current(renderer);
    // Outlives the polygon to identify it in the release event; after the block it may be compared
    // but not dereferenced.
    NiScreenPolygon* raw = nullptr;
    {
        NiScreenPolygonPtr polygon = new NiScreenPolygon(4, Square, nullptr, Tints);
        raw = polygon;
        // The address is not a real effect state. It only makes the renderer's current one
        // non-null, so the null recorded with the draw shows that the polygon passes no effects
        // on.
        renderer->SetCurrentEffectState(reinterpret_cast<NiDynamicEffectState*>(renderer));
        polygon->Draw(renderer);
        // Drawing without a renderer does nothing, so the event count stays at one.
        polygon->Draw(nullptr);
        ASSERT_EQ(renderer->m_kEvents.size(), 1u);
        EXPECT_EQ(renderer->m_kEvents[0].m_kKind, "polygon");
        EXPECT_EQ(renderer->m_kEvents[0].m_pkProperties, polygon->GetPropertyState());
        EXPECT_EQ(renderer->m_kEvents[0].m_pkEffects, nullptr);

        polygon->MarkPositionsChanged();
        EXPECT_EQ(polygon->GetRevisionFlags(), NiScreenPolygon::REVISION_POSITIONS);
    }
    // The block's end dropped the last reference. The polygon was given no renderer to keep, so
    // the release reaches the recorder because it is the current one.
    ASSERT_EQ(renderer->m_kEvents.size(), 2u);
    EXPECT_EQ(renderer->m_kEvents[1].m_kKind, "release polygon");
    EXPECT_EQ(renderer->m_kEvents[1].m_pvObject, raw);
}

TEST(ScreenPolygon, StreamsArraysAndItsLinkedPropertiesByType)
{
    NiScreenPolygonPtr polygon = new NiScreenPolygon(4, Square, Corners, Tints);
    // A raw pointer that stays usable in the loop below because the polygon holds the state from
    // SetPropertyState on.
    auto* state = new NiPropertyState;
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    auto* zbuffer = new NiZBufferProperty;
    state->SetProperty(alpha);
    state->SetProperty(zbuffer);
    polygon->SetPropertyState(state);
    // Sets a flag before saving, so that the zero found in the copy means something.
    polygon->MarkPositionsChanged();

    NiObjectPtr loaded = RoundTrip(polygon);
    auto* copy = NiDynamicCast<NiScreenPolygon>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetVertexCount(), 4);
    EXPECT_TRUE(SamePositions(*copy, Square));
    ASSERT_NE(copy->GetTextures(), nullptr);
    ASSERT_NE(copy->GetColors(), nullptr);
    EXPECT_EQ(0, std::memcmp(copy->GetTextures(), Corners, sizeof(Corners)));
    EXPECT_EQ(0, std::memcmp(copy->GetColors(), Tints, sizeof(Tints)));
    EXPECT_EQ(copy->GetRevisionFlags(), 0); // not streamed
    // Runs over all types, not just the two set above, because the file has to give back the
    // others as well, each in the place of its own type.
    for (std::int32_t type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        NiProperty* mine = state->GetProperty(type);
        NiProperty* theirs = copy->GetPropertyState()->GetProperty(type);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(theirs->GetPropertyType(), type);
        EXPECT_TRUE(theirs->IsEqualTo(mine)) << type;
    }
    // Equality asks for the very same properties, which a file cannot give back.
    EXPECT_FALSE(copy->IsEqualTo(polygon));
}

TEST(ScreenPolygon, EmptyPolygonBlockLayout)
{
    NiScreenPolygonPtr polygon = new NiScreenPolygon(0, nullptr, nullptr, nullptr);
    const std::vector<std::uint8_t> bytes = SaveToBytes({polygon});
    const std::size_t at = FirstBlockOffset(bytes);
    // Count 0, two presence bytes 0, the count 12 and twelve links (the properties follow it).
    const std::uint8_t head[] = {0, 0, 0, 0, 12, 0, 0, 0};
    // 48 is twelve links of 4 bytes. The check keeps the reads below inside the buffer.
    ASSERT_GE(bytes.size(), at + sizeof(head) + 48);
    EXPECT_EQ(0, std::memcmp(bytes.data() + at, head, sizeof(head)));
    for (std::uint32_t i = 0; i < 12; ++i)
    {
        std::uint32_t link = 0;
        std::memcpy(&link, bytes.data() + at + sizeof(head) + 4 * i, 4);
        // The polygon is object 0, so its properties are objects 1 to 12.
        EXPECT_EQ(link, i + 1) << "the state's properties are written after the polygon, in type order";
    }
    const LoadResult loaded = LoadBytes(bytes);
    ASSERT_TRUE(loaded.m_bLoaded);
    auto* copy = NiDynamicCast<NiScreenPolygon>(loaded.m_kTops[0].Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetVertexCount(), 0);
    EXPECT_EQ(copy->GetVertices(), nullptr);
}

TEST(ScreenPolygon, OldFilesMarkArraysWithFourByteValues)
{
    // 4.0.0.2: the class name precedes each object, the presence words are old addresses.
    SceneBytes b;
    b.Header(NiStream::Version(4, 0, 0, 2), 1).String("NiScreenPolygon");
    b.U16(2).F32(1).F32(2).F32(0).F32(3).F32(4).F32(0);
    // Any non-zero word means that the array follows. Two vertices take four floats, so u of
    // vertex 1 is the third one, 0.75.
    b.U32(0x00A1B2C3).F32(0.25f).F32(0.5f).F32(0.75f).F32(1.0f); // texture coordinates present
    b.U32(0);                                                    // no colours
    b.U32(0);                                                    // no properties
    b.U32(1).U32(0);                                             // top objects
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    auto* polygon = NiDynamicCast<NiScreenPolygon>(stream.GetObjectAt(0));
    ASSERT_NE(polygon, nullptr);
    ASSERT_NE(polygon->GetTextures(), nullptr);
    EXPECT_EQ(polygon->GetTextures()[1].u, 0.75f);
    EXPECT_EQ(polygon->GetColors(), nullptr);
    EXPECT_EQ(polygon->GetVertices()[1], NiPoint3(3, 4, 0));
}

TEST(ScreenPolygon, CloneCopiesArraysAndTheStateAndEqualityNeedsTheSameProperties)
{
    NiScreenPolygonPtr polygon = new NiScreenPolygon(4, Square, Corners, Tints);
    CloneContext context;
    NiScreenPolygonPtr clone = static_cast<NiScreenPolygon*>(polygon->Clone(context));
    ASSERT_NE(clone.Get(), polygon.Get());
    EXPECT_NE(clone->GetVertices(), polygon->GetVertices());
    EXPECT_NE(clone->GetPropertyState(), polygon->GetPropertyState());
    // The states are two objects, yet the polygons are equal. As equality asks for the same
    // properties, the cloned state must refer to the originals.
    EXPECT_TRUE(clone->IsEqualTo(polygon));

    struct Case
    {
        const char* m_pcName;
        // A smart pointer, so that each polygon lives until the loop has compared it.
        NiScreenPolygonPtr m_spOther;
    };
    NiPoint3 moved[4] = {Square[0], Square[1], Square[2], NiPoint3(41, 20, 0)};
    NiColorA tints[4] = {Tints[0], Tints[1], Tints[2], NiColorA(1, 1, 1, 0.25f)};
    auto* material = new NiScreenPolygon(4, Square, Corners, Tints);
    material->GetPropertyState()->SetProperty(new NiMaterialProperty);
    // Each entry differs from the original in one respect, so a failure names the comparison that
    // was left out. The moved vertex changes x from 40 to 41 and the other colour only its alpha,
    // from 0.5 to 0.25.
    const Case cases[] = {
        {"fewer vertices", new NiScreenPolygon(3, Square, Corners, Tints)},
        {"a moved vertex", new NiScreenPolygon(4, moved, Corners, Tints)},
        {"no texture coordinates", new NiScreenPolygon(4, Square, nullptr, Tints)},
        {"no colours", new NiScreenPolygon(4, Square, Corners, nullptr)},
        {"another colour", new NiScreenPolygon(4, Square, Corners, tints)},
        {"another material", material},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(polygon->IsEqualTo(c.m_spOther)) << c.m_pcName;
    }
}

TEST(ScreenPolygon, DamagedFilesAreRefusedAsCorrupt)
{
    NiScreenPolygonPtr polygon = new NiScreenPolygon(3, Square, Corners, Tints);
    std::vector<std::uint8_t> bytes = SaveToBytes({polygon});
    const std::size_t at = FirstBlockOffset(bytes);
    EXPECT_EQ(CountAcceptedTruncations(bytes, at), 0u);

    // The first property link names the polygon itself, which is no property.
    const std::size_t links = at + 2 + 3 * 12 + 1 + 3 * 8 + 1 + 3 * 16 + 4;
    std::vector<std::uint8_t> selfLink = bytes;
    std::memset(selfLink.data() + links, 0, 4);
    const LoadResult result = LoadBytes(selfLink);
    EXPECT_FALSE(result.m_bLoaded);
    EXPECT_EQ(result.m_iError, NiStream::ERROR_CORRUPT);

    // A link past the object count.
    std::vector<std::uint8_t> farLink = bytes;
    // Gives the link 0x7F7F7F7F, far more than the number of objects in the file.
    std::memset(farLink.data() + links, 0x7F, 4);
    EXPECT_EQ(LoadBytes(farLink).m_iError, NiStream::ERROR_CORRUPT);
}
