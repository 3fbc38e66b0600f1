/*
 * Tests how a texture effect derives its world projection and clipping plane from its transform,
 * and how it is saved, loaded, cloned and compared. The projection tests change the coordinate
 * generation or transform and call UpdateTree before reading world values. The loading tests build
 * bytes by hand: a shared helper writes the common start of the block, and each test appends the
 * effect's own fields in stream order. A wrong size or order there shifts every value after it.
 */
#include "EngineTestSupport.h"

#include "engine/main/scene/NiTextureEffect.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::uint32_t NoEffectLink = NiStream::NullLink;

// Compares element by element with a tolerance of 1e-6; the row and column are printed on failure.
void ExpectMatrix(const Matrix3x3& matrix, const float (&expected)[3][3])
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(matrix.m[r][c], expected[r][c], 1e-6f) << r << "," << c;
        }
    }
}

// Returns the first object, or null if loading fails. The caller supplies the stream so that it
// can still read the error afterwards.
NiObjectPtr LoadEffectBytes(const char* data, std::uint32_t size, NiStream& stream)
{
    return stream.LoadFromBuffer(data, size) ? stream.GetObjectAt(0) : nullptr;
}

// An old-layout texture effect block up to its own fields.
SceneBytes OldEffectFile(std::uint32_t version)
{
    SceneBytes b;
    b.Header(version, 1);
    b.String("NiTextureEffect");
    b.U32(0).U32(NoEffectLink).U32(NoEffectLink);       // name, extra data, controller
    b.U16(0).F32(0).F32(0).F32(0).Identity().F32(1.0f); // flags, transform
    b.F32(0).F32(0).F32(0).U32(0).U8(0);                // velocity, properties, no bound
    return b;
}
} // namespace

TEST(TextureEffect, WorldProjectionsFollowTheTransform)
{
    NiPointer<NiTextureEffect> effect = new NiTextureEffect;
    effect->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
    const std::uint32_t revision = effect->GetRevision();
    effect->UpdateTree(0.0f);
    // A direction n maps to (0.5 * n.z + 0.5, -0.5 * n.y + 0.5, 0), which brings the range -1 to 1
    // into 0 to 1. For example (0, 0, 1) gives (1, 0.5, 0).
    ExpectMatrix(effect->GetWorldProjectionMatrix(), {{0, 0, 0.5f}, {0, -0.5f, 0}, {0, 0, 0}});
    EXPECT_EQ(effect->GetWorldProjectionTranslation(), NiPoint3(0.5f, 0.5f, 0.0f));
    EXPECT_GT(effect->GetRevision(), revision);

    effect->SetTextureCoordGen(NiTextureEffect::WORLD_PARALLEL);
    effect->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    effect->SetScale(2.0f);
    effect->SetModelClippingPlane(Plane(NiPoint3(0.0f, 1.0f, 0.0f), 1.0f));
    effect->UpdateTree(0.0f);
    // The projection is the inverse of the world transform: a scale of 2 becomes 0.5, and the
    // translation becomes -(1, 2, 3) / 2.
    ExpectMatrix(effect->GetWorldProjectionMatrix(), {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}});
    EXPECT_EQ(effect->GetWorldProjectionTranslation(), NiPoint3(-0.5f, -1.0f, -1.5f));
    EXPECT_EQ(effect->GetWorldClippingPlane().m_kNormal, NiPoint3(0.0f, 1.0f, 0.0f));
    // The model plane y = 1 is scaled by 2 and then moved up by 2, so it ends at y = 4 in world
    // space.
    EXPECT_FLOAT_EQ(effect->GetWorldClippingPlane().m_fConstant, 2.0f + 1.0f * 2.0f);

    effect->SetTextureCoordGen(NiTextureEffect::SPECULAR_CUBE_MAP);
    // The translation and scale set earlier are still in place, yet this mode must give an
    // identity projection with no offset.
    effect->UpdateTree(0.0f);
    ExpectMatrix(effect->GetWorldProjectionMatrix(), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(effect->GetWorldProjectionTranslation(), NiPoint3(0.0f, 0.0f, 0.0f));
}

TEST(TextureEffect, StreamRoundTripCloneAndEquality)
{
    NiPixelDataPtr pixels = new NiPixelData(2, 2, PixelFormat::STD_RGBA32);
    NiPointer<NiTextureEffect> effect = new NiTextureEffect;
    effect->SetEffectTexture(NiSourceTexture::CreateFromPixelData(pixels, {}));
    effect->SetTextureMode(NiTextureEffect::ENVIRONMENT_MAP);
    effect->SetTextureFilter(2);
    effect->SetTextureClamp(0);
    effect->SetClippingPlaneEnable(true);
    effect->SetModelProjectionTranslation(NiPoint3(1.0f, 2.0f, 3.0f));

    const std::vector<std::uint8_t> bytes = SaveToBytes({effect});
    NiStream stream;
    NiObjectPtr object =
        LoadEffectBytes(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), stream);
    auto* read = NiDynamicCast<NiTextureEffect>(object.Get());
    ASSERT_TRUE(read) << stream.GetLastErrorMessage();
    EXPECT_TRUE(read->IsEqualTo(effect));
    EXPECT_EQ(read->GetTextureType(), NiTextureEffect::ENVIRONMENT_MAP);
    auto* texture = NiDynamicCast<NiSourceTexture>(read->GetEffectTexture());
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->GetSourcePixelData()->IsEqualTo(pixels));

    NiPointer<NiTextureEffect> clone = static_cast<NiTextureEffect*>(effect->CloneObject());
    // A clone shares the texture object with its source instead of copying it.
    EXPECT_EQ(clone->GetEffectTexture(), effect->GetEffectTexture());
    EXPECT_TRUE(clone->IsEqualTo(effect));
    clone->SetEffectTexture(nullptr);
    EXPECT_TRUE(clone->IsEqualTo(effect)) << "the texture is not compared";
    // The source has clamp 0, so this one difference is enough to break equality.
    clone->SetTextureClamp(3);
    EXPECT_FALSE(clone->IsEqualTo(effect));
}

TEST(TextureEffect, OldFilesCarryATrailingValue)
{
    for (const std::uint32_t version : {NiStream::Version(4, 1, 0, 12), NiStream::Version(4, 2, 0, 2)})
    {
        SceneBytes b = OldEffectFile(version);
        b.Identity().F32(0).F32(0).F32(0);
        b.U32(1).U32(2).U32(1).U32(2).U32(NoEffectLink);
        // The leading 1 enables the clipping plane, followed by its normal (0, 0, 1) and constant
        // 4.
        b.U8(1).F32(0).F32(0).F32(1).F32(4).U16(3).U16(7);
        if (version <= NiStream::Version(4, 1, 0, 15))
        {
            b.U16(0xBEEF);
        }
        b.U32(1).U32(0);
        NiStream stream;
        NiObjectPtr object = LoadEffectBytes(b.Data(), b.Size(), stream);
        auto* effect = NiDynamicCast<NiTextureEffect>(object.Get());
        ASSERT_TRUE(effect) << std::hex << version << " " << stream.GetLastErrorMessage();
        EXPECT_EQ(effect->GetTextureCoordGen(), NiTextureEffect::SPHERE_MAP);
        EXPECT_TRUE(effect->GetClippingPlaneEnable());
        EXPECT_FLOAT_EQ(effect->GetModelClippingPlane().m_fConstant, 4.0f);
        EXPECT_EQ(effect->GetEffectTexture(), nullptr) << "an effect without a texture is valid";
    }
}

TEST(TextureEffect, ATextureLinkToAnotherKindIsRefused)
{
    // The texture link names the effect itself.
    SceneBytes b = OldEffectFile(NiStream::Version(4, 2, 0, 2));
    b.Identity().F32(0).F32(0).F32(0);
    // The last value is the texture link. Index 0 is the only object in the file, the effect,
    // which is not a texture.
    b.U32(1).U32(2).U32(0).U32(0).U32(0);
    b.U8(0).F32(1).F32(0).F32(0).F32(0).U16(0).U16(0);
    b.U32(1).U32(0);
    NiStream stream;
    // A link of the wrong type fails the whole load with ERROR_CORRUPT, while the null link in the
    // test above is accepted.
    EXPECT_EQ(LoadEffectBytes(b.Data(), b.Size(), stream), nullptr);
    EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT);
}
