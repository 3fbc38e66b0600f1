/*
 * Checks the texturing property from three sides: objects built in memory, objects saved and read
 * back, and block bytes written by hand for particular file versions. Hand-made files start in a
 * helper that writes the header and the fields before the maps; the test then adds map records and
 * the closing words in file order. Loading goes through a stream owned by the test, so its error
 * can still be read after a refusal. The remaining tests cover cloning, shader map placement and
 * the texture transform matrix.
 */
#include "EngineTestSupport.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr std::uint32_t NoPropertyLink = NiStream::NullLink;
using Prop = NiTexturingProperty;

// The fill value tells one test texture from another. The local smart pointer keeps the pixels
// alive until the texture has been created from them.
NiSourceTexture* PixelTexture(std::uint8_t fill)
{
    NiPixelDataPtr pixels = new NiPixelData(2, 2, PixelFormat::STD_RGBA32);
    for (std::uint32_t i = 0; i < pixels->GetTotalSizeInBytes(); ++i)
    {
        pixels->GetPixels()[i] = fill;
    }
    return NiSourceTexture::CreateFromPixelData(pixels, {});
}

// Returns null when the load fails. The caller passes the stream in so that it can ask for the
// error code or message afterwards.
NiObjectPtr LoadPropertyBytes(const std::vector<std::uint8_t>& bytes, NiStream& stream, std::uint32_t index = 0)
{
    if (!stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
    {
        return nullptr;
    }
    return stream.GetObjectAt(index);
}

// One texturing property block; the caller appends the maps and the trailer.
SceneBytes PropertyFile(std::uint32_t version, std::uint32_t applyMode, std::uint32_t mapCount)
{
    SceneBytes b;
    b.Header(version, 1);
    if (version >= NiStream::Version(5, 0, 0, 1))
    {
        b.U16(1).String("NiTexturingProperty").U16(0).U32(0);
        if (version <= NiStream::Version(10, 1, 0, 113))
        {
            b.U32(0);
        }
        // Empty name, no extra data, no controller. The older branch below has a link where this
        // one has a count, so its empty value is the null link and not 0.
        b.U32(0).U32(0).U32(NoPropertyLink);
    }
    else
    {
        b.String("NiTexturingProperty");
        b.U32(0).U32(NoPropertyLink).U32(NoPropertyLink);
    }
    if (version < NiStream::Version(10, 0, 1, 2))
    {
        b.U16(0);
    }
    return b.U32(applyMode).U32(mapCount);
}

// A map record with an empty texture link.
void MapRecord(SceneBytes& b, std::uint32_t version, std::uint32_t clamp, std::uint32_t texCoord)
{
    // Field order is texture link, clamp, filter, texture coordinate set and two 16-bit values.
    // The last is -75, the same as the default m_sK, stored in two's complement as 65461.
    b.U32(NoPropertyLink).U32(clamp).U32(1).U32(texCoord).U16(0).U16(static_cast<std::uint16_t>(-75));
    if (version < NiStream::Version(4, 1, 0, 16))
    {
        b.U16(0);
    }
}
} // namespace

// A new property has seven map slots but no maps in them, so array length and used count are
// different things. The base map comes into being when a setter first needs it.
TEST(TexturingProperty, DefaultsAndBaseMapCreation)
{
    NiTexturingPropertyPtr property = new Prop;
    EXPECT_EQ(property->GetApplyMode(), 2u);
    EXPECT_EQ(property->GetMapArrayLength(), 7u);
    EXPECT_EQ(property->GetUsedMapCount(), 0u);
    EXPECT_FALSE(property->HasShaderMapArray());
    EXPECT_EQ(property->GetPropertyType(), NiProperty::TEXTURING);

    property->SetBaseClampMode(Prop::CLAMP_S_WRAP_T);
    ASSERT_TRUE(property->GetBaseMap());
    EXPECT_EQ(property->GetBaseMap()->m_eClamp, Prop::CLAMP_S_WRAP_T);
    EXPECT_EQ(property->GetBaseMap()->m_eFilter, Prop::FILTER_BILERP);
    EXPECT_EQ(property->GetBaseMap()->m_sK, -75);

    NiPixelDataPtr pixels = new NiPixelData(4, 4, PixelFormat::STD_RGBA32);
    NiTexturingPropertyPtr fromPixels = new Prop(pixels);
    ASSERT_TRUE(fromPixels->GetBaseMap());
    auto* texture = NiDynamicCast<NiSourceTexture>(fromPixels->GetBaseMap()->m_spTexture.Get());
    ASSERT_TRUE(texture);
    // The pointers are equal: the texture made by the constructor refers to the caller's pixel
    // data and not to a copy.
    EXPECT_EQ(texture->GetSourcePixelData(), pixels);

    // The filter setter makes a default base map as well, and keeps an existing one's texture.
    NiTexturingPropertyPtr filtered = new Prop;
    filtered->SetBaseFilterMode(Prop::FILTER_NEAREST_MIPLERP);
    ASSERT_TRUE(filtered->GetBaseMap());
    EXPECT_FALSE(filtered->GetBaseMap()->m_spTexture);
    EXPECT_EQ(filtered->GetBaseMap()->m_eClamp, Prop::WRAP_S_WRAP_T);
    EXPECT_EQ(filtered->GetBaseMap()->m_uiTexCoord, 0u);
    EXPECT_EQ(filtered->GetBaseMap()->m_eFilter, Prop::FILTER_NEAREST_MIPLERP);
    fromPixels->SetBaseFilterMode(Prop::FILTER_NEAREST);
    EXPECT_EQ(fromPixels->GetBaseMap()->m_spTexture.Get(), texture);
    EXPECT_EQ(fromPixels->GetBaseMap()->m_eFilter, Prop::FILTER_NEAREST);
}

TEST(TexturingProperty, StreamRoundTripSharesTexturesAndKeepsEveryMapKind)
{
    NiTexturePtr shared = PixelTexture(9);
    NiTexturingPropertyPtr property = new Prop;
    property->SetApplyMode(4);
    property->SetBaseMapTexture(shared);
    const TextureTransform transform({0.25f, 0.5f}, 0.5f, {2.0f, 1.0f}, {0.5f, 0.5f}, 1);
    // Slot 8 lies past the default seven slots, so the array grows to 9. Slots 6 and 7 stay empty,
    // which is why the decal count checked below is 1: it counts maps, not slots.
    property->SetMapAt(8, new Prop::Map(shared, 1, Prop::CLAMP_S_CLAMP_T, Prop::FILTER_TRILERP, &transform));
    auto* bump = new Prop::BumpMap(PixelTexture(3), 0);
    bump->m_fLumaScale = 2.0f;
    bump->m_fBumpMat01 = 0.25f;
    property->SetBumpMap(bump);
    // Placing a map at index 1 of an absent array leaves index 0 null and makes the count 2. The
    // null entry has to survive the file as well.
    property->PutShaderMapAt(1, new Prop::ShaderMap(shared, 2, 77));

    NiStream stream;
    NiObjectPtr object = LoadPropertyBytes(SaveToBytes({property}), stream);
    auto* read = NiDynamicCast<Prop>(object.Get());
    ASSERT_TRUE(read) << stream.GetLastErrorMessage();
    EXPECT_TRUE(read->IsEqualTo(property));
    EXPECT_EQ(read->GetMapArrayLength(), 9u);
    EXPECT_EQ(read->GetDecalCount(), 1u);
    EXPECT_TRUE(read->IsMultiTexture());
    EXPECT_EQ(read->GetBaseMap()->m_spTexture, read->GetMapAt(8)->m_spTexture) << "one texture object, shared";
    ASSERT_TRUE(read->GetMapAt(8)->m_pkTransform);
    // A transform built from values has its matrix ready, but one read from a file is marked for
    // recomputing.
    EXPECT_TRUE(read->GetMapAt(8)->m_pkTransform->m_bNeedsRecompute);
    ASSERT_TRUE(read->GetBumpMap());
    EXPECT_FLOAT_EQ(read->GetBumpMap()->m_fLumaScale, 2.0f);
    ASSERT_EQ(read->GetShaderMapCount(), 2u);
    EXPECT_EQ(read->GetShaderMapAt(0), nullptr);
    EXPECT_EQ(read->GetShaderMapAt(1)->m_uiID, 77u);

    // Each difference is seen.
    NiTexturingPropertyPtr other = static_cast<Prop*>(property->CloneObject());
    // The original keeps its rotation of 0.5, so the inequality also shows that the clone has a
    // transform of its own. With a shared one both sides would change together.
    other->GetMapAt(8)->m_pkTransform->m_fRotation = 0.0f;
    EXPECT_FALSE(other->IsEqualTo(property));
    NiTexturingPropertyPtr noShaders = new Prop;
    NiTexturingPropertyPtr emptyShaders = new Prop;
    // Even a null map creates the array while adding no entry to it, and equality tells that state
    // from having no array.
    emptyShaders->PutShaderMapAt(0, nullptr);
    EXPECT_TRUE(emptyShaders->HasShaderMapArray());
    EXPECT_FALSE(noShaders->IsEqualTo(emptyShaders)) << "no array differs from an empty one";
}

TEST(TexturingProperty, OldFilesWithoutABumpSlotShiftTheirDecals)
{
    const std::uint32_t version = NiStream::Version(3, 3, 0, 12);
    SceneBytes b = PropertyFile(version, 2, 6);
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        const bool present = i == 0 || i == 5;
        // The presence flag is a 32-bit word in this version; the tests for later versions write a
        // single byte.
        b.U32(present ? 1 : 0);
        if (present)
        {
            // The position doubles as the texture coordinate set, so the value 5 found in slot 6
            // proves which record went there.
            MapRecord(b, version, i, i);
        }
    }
    // The trailer is a count of one followed by link 0. No shader map count precedes it in this
    // version.
    b.U32(1).U32(0);
    NiStream stream;
    NiObjectPtr object = LoadPropertyBytes(b.m_kBytes, stream);
    auto* property = NiDynamicCast<Prop>(object.Get());
    ASSERT_TRUE(property) << stream.GetLastErrorMessage();
    EXPECT_EQ(property->GetBumpMap(), nullptr);
    ASSERT_TRUE(property->GetMapAt(6));
    EXPECT_EQ(property->GetMapAt(6)->m_uiTexCoord, 5u);
    EXPECT_EQ(property->GetDecalCount(), 1u);
    EXPECT_TRUE(property->IsMultiTexture());
}

TEST(TexturingProperty, TransformByteAndMultiTextureFlag)
{
    struct Case
    {
        std::uint32_t version;
        std::uint32_t slot;
        int transformByte; // -1: the version has none
        bool multi;
    } cases[] = {
        {NiStream::Version(10, 0, 1, 5), 0, -1, false},
        {NiStream::Version(10, 0, 1, 10), 2, 2, true},
        {NiStream::Version(10, 0, 1, 10), 0, 0, false},
    };
    for (const Case& c : cases)
    {
        // The used slot is the last one. For slot 2 the count is 3 and the flags are 0, 0, 1; an
        // absent map has no record, so the single record follows the last flag directly.
        SceneBytes b = PropertyFile(c.version, 2, c.slot + 1);
        for (std::uint32_t i = 0; i <= c.slot; ++i)
        {
            b.U8(i == c.slot ? 1 : 0);
        }
        MapRecord(b, c.version, 3, 0);
        if (c.transformByte >= 0)
        {
            // A byte of 2 must give no transform, just like 0. Taking it as present would make the
            // reader consume the shader map count and trailer as transform data.
            b.U8(static_cast<std::uint8_t>(c.transformByte));
        }
        b.U32(0); // shader maps
        b.U32(1).U32(0);
        NiStream stream;
        NiObjectPtr object = LoadPropertyBytes(b.m_kBytes, stream);
        auto* property = NiDynamicCast<Prop>(object.Get());
        ASSERT_TRUE(property) << std::hex << c.version << " " << stream.GetLastErrorMessage();
        ASSERT_TRUE(property->GetMapAt(c.slot));
        EXPECT_FALSE(property->GetMapAt(c.slot)->m_pkTransform);
        EXPECT_EQ(property->IsMultiTexture(), c.multi);
        EXPECT_FALSE(property->HasShaderMapArray());
    }
}

// A clone gets its own map objects, including the fields that just bump and shader maps have,
// while the textures inside them stay shared with the original.
TEST(TexturingProperty, CloneCopiesMapsAndSharesTextures)
{
    NiTexturingPropertyPtr property = new Prop;
    auto* bump = new Prop::BumpMap(PixelTexture(1), 0);
    bump->m_fLumaOffset = 0.75f;
    bump->m_fBumpMat11 = 0.125f;
    property->SetBumpMap(bump);
    property->PutShaderMapAt(0, new Prop::ShaderMap(PixelTexture(2), 0, 5));

    NiTexturingPropertyPtr clone = static_cast<Prop*>(property->CloneObject());
    ASSERT_TRUE(clone->GetBumpMap());
    EXPECT_NE(clone->GetBumpMap(), property->GetBumpMap());
    EXPECT_EQ(clone->GetBumpMap()->m_spTexture, property->GetBumpMap()->m_spTexture);
    EXPECT_FLOAT_EQ(clone->GetBumpMap()->m_fLumaOffset, 0.75f);
    EXPECT_FLOAT_EQ(clone->GetBumpMap()->m_fBumpMat11, 0.125f);
    ASSERT_TRUE(clone->GetShaderMapAt(0));
    EXPECT_NE(clone->GetShaderMapAt(0), property->GetShaderMapAt(0));
    EXPECT_EQ(clone->GetShaderMapAt(0)->m_uiID, 5u);
    EXPECT_TRUE(clone->IsEqualTo(property));
}

TEST(TexturingProperty, ShaderMapPlacement)
{
    NiTexturingPropertyPtr property = new Prop;
    property->PutShaderMapAt(3, nullptr);
    EXPECT_EQ(property->GetShaderMapCount(), 0u) << "an empty map beyond the end changes nothing";
    property->PutShaderMapAt(1, new Prop::ShaderMap(nullptr, 0, 1));
    EXPECT_EQ(property->GetShaderMapCount(), 2u);
    property->PutShaderMapAt(1, new Prop::ShaderMap(nullptr, 0, 2));
    EXPECT_EQ(property->GetShaderMapAt(1)->m_uiID, 2u);
    // Null at an existing index clears the entry but does not shrink the array, so the count stays
    // 2.
    property->PutShaderMapAt(1, nullptr);
    EXPECT_EQ(property->GetShaderMapAt(1), nullptr);
    EXPECT_EQ(property->GetShaderMapCount(), 2u);
}

// With method 0 and no rotation the translation lands in the third column. The quarter turn with
// method 1 has c = 0 and s = 1, which leaves scale.u = 2 at [0][1] and -scale.v = -3 at [1][0].
TEST(TexturingProperty, TransformMatrices)
{
    TextureTransform plain({0.25f, -0.5f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
    EXPECT_FLOAT_EQ(plain.m_afMatrix[0][2], 0.25f);
    EXPECT_FLOAT_EQ(plain.m_afMatrix[1][2], -0.5f);
    EXPECT_FALSE(plain.m_bNeedsRecompute);

    const float pi = 3.14159265f;
    TextureTransform turned({0.0f, 0.0f}, pi / 2, {2.0f, 3.0f}, {0.5f, 0.5f}, 1);
    // The float value of pi / 2 is not exact, so its cosine is only close to zero and the results
    // need a tolerance.
    EXPECT_NEAR(turned.m_afMatrix[0][1], 2.0f, 1e-6f);
    EXPECT_NEAR(turned.m_afMatrix[1][0], -3.0f, 1e-6f);
    // z.u + k.u * (c * (-z.u) + s * (-z.v)) = 0.5 + 2 * (-0.5)
    EXPECT_NEAR(turned.m_afMatrix[0][2], -0.5f, 1e-6f);

    TextureTransform unknown;
    unknown.m_uiMethod = 7;
    unknown.m_afMatrix[0][0] = 9.0f;
    unknown.m_bNeedsRecompute = true;
    // An unknown method leaves the matrix as it was, here with 9 in the corner, yet still clears
    // the flag.
    unknown.Recompute();
    EXPECT_EQ(unknown.m_afMatrix[0][0], 9.0f);
    EXPECT_FALSE(unknown.m_bNeedsRecompute);
    EXPECT_FALSE(plain.Differs(TextureTransform({0.25f, -0.5f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0)));
    EXPECT_TRUE(plain.Differs(turned));
}

TEST(TexturingProperty, DamagedBlocksAreRefused)
{
    const std::uint32_t version = NiStream::CurrentVersion;
    {
        // A map count far beyond the data.
        SceneBytes b = PropertyFile(version, 2, 0xFFFFFFF0u);
        // Each map needs at least its presence byte, so two bytes cannot satisfy a count of
        // 4294967280.
        b.U8(0).U8(0);
        NiStream stream;
        EXPECT_EQ(LoadPropertyBytes(b.m_kBytes, stream), nullptr);
        EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT);
    }
    {
        // A map whose texture link names the property itself.
        SceneBytes b = PropertyFile(version, 2, 1);
        // Written out by hand because MapRecord stores a null link. Link 0 is this very block,
        // which exists but is no texture, so resolving the link has to fail even though the record
        // is complete.
        b.U8(1).U32(0).U32(3).U32(1).U32(0).U16(0).U16(0).U8(0);
        b.U32(0);
        b.U32(1).U32(0);
        NiStream stream;
        EXPECT_EQ(LoadPropertyBytes(b.m_kBytes, stream), nullptr);
        EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT);
    }
}
