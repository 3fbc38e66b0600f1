// Texture stages: texture selection from the texturing property, coordinate words, sampler
// tables and texture transforms.
#include "ShaderCoreFixture.h"

#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/shaders/NiD3DGlobalConstantEntry.h"

#include <cstring>

namespace
{
using TextureStageTest = ShaderCoreTest;

// Fills the matrix row by row, so the thirteenth value lands in m[3][0], the start of the
// translation row. Values left out stay 0; more than sixteen would write past the matrix.
D3DMATRIX MatrixOf(std::initializer_list<float> values)
{
    D3DMATRIX matrix;
    std::memset(&matrix, 0, sizeof(matrix));
    int i = 0;
    for (float value : values)
    {
        matrix.m[i / 4][i % 4] = value;
        ++i;
    }
    return matrix;
}

bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Comparing bytes makes 0.0 and -0.0 differ and allows no rounding error. The matrices in
    // these tests use small whole numbers and halves, which floats hold exactly.
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Each texture gets its own tag as its device pointer, so the tag in a recorded call tells which
// texture was bound.
constexpr std::uintptr_t kBaseTag = 0x100;
constexpr std::uintptr_t kDecalTag = 0x200;
constexpr std::uintptr_t kShaderMapTag = 0x300;
constexpr std::uintptr_t kOwnTag = 0x400;

TEST_F(TextureStageTest, SelectorChoosesTheTexture)
{
    NiPointer<StandInTexture> base = new StandInTexture;
    NiPointer<StandInTexture> decal = new StandInTexture;
    NiPointer<StandInTexture> shaderMap = new StandInTexture;
    NiPointer<StandInTexture> own = new StandInTexture;
    m_kServices->MapTexture(base, FakeDeviceObject<IDirect3DBaseTexture9>(kBaseTag), true);
    m_kServices->MapTexture(decal, FakeDeviceObject<IDirect3DBaseTexture9>(kDecalTag), true);
    m_kServices->MapTexture(shaderMap, FakeDeviceObject<IDirect3DBaseTexture9>(kShaderMapTag), true);
    m_kServices->MapTexture(own, FakeDeviceObject<IDirect3DBaseTexture9>(kOwnTag), true);
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
    // The second argument is the map's coordinate set. The sets 2, 0 and 5 differ from the 1 in
    // the stage's own word, so a word built from the wrong source shows up.
    texturing->SetMapAt(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(base, 2));
    texturing->SetMapAt(NiTexturingProperty::DECAL_BASE, new NiTexturingProperty::Map(decal, 0));
    texturing->PutShaderMapAt(1, new NiTexturingProperty::ShaderMap(shaderMap, 5));

    struct SelectorCase
    {
        const char* m_pcName;
        std::uint32_t m_uiSelector;
        std::uint32_t m_uiBound;        // the texture's tag, 0 for none
        // 64 bits wide, so that -1 can't be mistaken for a 32-bit coordinate word.
        std::int64_t m_iCoordinateWord; // -1: no word sent
    };
    const std::uint32_t useMapSet = NiD3DTextureStage::SELECTOR_MAP_COORDINATES;
    // The selector holds a kind from bit 24 up, the fixed map from bit 20 and the decal or shader
    // map index in the low bits; 0 means the stage's own texture. With useMapSet, the map's set
    // replaces the low half of the stage's word and the high half stays: 0x30001 with set 5
    // becomes 0x30005.
    const SelectorCase cases[] = {
        {"its own texture and word", 0, kOwnTag, 0x30001},
        {"the base map", 2u << 20, kBaseTag, -1},
        {"the base map's coordinate set", (2u << 20) | useMapSet, kBaseTag, 0x30002},
        {"decal 0", 1u << 24, kDecalTag, -1},
        {"decal 2 beyond the decals", (1u << 24) | 2, 0, -1},
        {"shader map 1", (2u << 24) | 1 | useMapSet, kShaderMapTag, 0x30005},
        {"shader map 5 beyond the list", (2u << 24) | 5, 0, -1},
        {"fixed map 1 names no map", 1u << 20, 0, -1},
        {"kind 3", 3u << 24, 0, -1},
    };
    for (const SelectorCase& selectorCase : cases)
    {
        SCOPED_TRACE(selectorCase.m_pcName);
        NiD3DTextureStagePtr stage = NiD3DTextureStage::Obtain();
        stage->SetStage(1);
        stage->HoldTexture(own);
        stage->SetTexCoordWord(0x30001, false);
        stage->SetTextureSelector(selectorCase.m_uiSelector);
        // The render state drops writes that change nothing. Starting from another texture, word 7
        // and COUNT2 makes each write under test a real change, so it appears among the calls.
        m_kServices->GetRenderState()->BindTexture(1, FakeDeviceObject<IDirect3DBaseTexture9>(0x999));
        m_kServices->GetRenderState()->WriteStageState(1, D3DTSS_TEXCOORDINDEX, 7);
        m_kServices->GetRenderState()->WriteStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        // Sent() hands over the calls recorded so far and starts afresh, so this drops those of
        // the set-up.
        Sent();
        stage->SendTexture(texturing);
        const std::vector<Call> sent = Sent();
        std::vector<Call> expected;
        if (selectorCase.m_iCoordinateWord >= 0)
        {
            expected.push_back(
                TSS(1, D3DTSS_TEXCOORDINDEX, static_cast<std::uint32_t>(selectorCase.m_iCoordinateWord)));
        }
        // A selector that finds no texture still unbinds the sampler, because 0x999 would
        // otherwise stay in use. The transform flags are reset only when a texture was bound.
        expected.push_back(Texture(1, selectorCase.m_uiBound));
        if (selectorCase.m_uiBound)
        {
            expected.push_back(TSS(1, D3DTSS_TEXTURETRANSFORMFLAGS, 0));
        }
        EXPECT_EQ(sent, expected);
    }
}

TEST_F(TextureStageTest, SamplerTablesAndMipmaps)
{
    NiPointer<StandInTexture> flat = new StandInTexture;
    m_kServices->MapTexture(flat, FakeDeviceObject<IDirect3DBaseTexture9>(0x500), false);
    NiD3DTextureStagePtr stage = NiD3DTextureStage::Obtain();
    stage->HoldTexture(flat);
    stage->UseClampMode(NiTexturingProperty::CLAMP_S_WRAP_T);
    stage->UseFilterMode(NiTexturingProperty::FILTER_NEAREST_MIPLERP);
    // Both values lie outside their tables. The expected calls below still show the clamp and
    // filter modes set before them.
    stage->UseClampMode(7);  // ignored
    stage->UseFilterMode(6); // ignored
    Sent();
    // The order of the two mip filter writes matters: LINEAR comes from the filter mode, and NONE
    // follows once the texture is known to have no mipmaps. The other way round, LINEAR would
    // remain in force.
    EXPECT_TRUE(stage->SendStage(nullptr, nullptr));
    // The stage's sampler states; then, for a texture without mipmaps, no mip filter.
    EXPECT_EQ(Sent(), (std::vector<Call>{
                          SS(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), SS(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP),
                          SS(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT), SS(0, D3DSAMP_MINFILTER, D3DTEXF_POINT),
                          SS(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR), TSS(0, D3DTSS_TEXCOORDINDEX, 0), Texture(0, 0x500),
                          SS(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE), TSS(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0)}));
}

TEST_F(TextureStageTest, TransformSources)
{
    NiPointer<StandInTexture> texture = new StandInTexture;
    m_kServices->MapTexture(texture, FakeDeviceObject<IDirect3DBaseTexture9>(0x600), true);
    // A quarter turn about z with translation (5, 6, 7). Unlike a plain scale, it gives a
    // different product when the factors are swapped, so a wrong order is noticed.
    m_kServices->m_kCameraToWorld = MatrixOf({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    const D3DMATRIX own = MatrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1});
    const D3DMATRIX global = MatrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 9, 9, 1});
    NiPointer<NiD3DGlobalConstantEntry> entry = new NiD3DGlobalConstantEntry("TexProj", 9, sizeof(global), &global);
    // For a row vector (x, y, z, 1) this gives u = z/2 + 1/2 and v = y/2 + 1/2, taking -1..1 to
    // 0..1; x is not used.
    const D3DMATRIX halfScale = MatrixOf({0, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0.5f, 0, 0});
    // C x own (rows of C times own), fourth column 0.
    const D3DMATRIX cameraThenOwn = MatrixOf({0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 11, 20, 31, 0});
    // C's rotation x own's rotation, own's translation.
    const D3DMATRIX rotationOnly = MatrixOf({0, 3, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 0});

    struct TransformCase
    {
        const char* m_pcName;
        std::uint32_t m_uiSource;
        bool m_bEntry;
        const D3DMATRIX* m_pkSent; // null: nothing sent
    };
    // The source holds its kind in the top four bits and its type in the low ones. Kind 0 ignores
    // the type, so 0x00000004 sends own, while kinds 1 and 2 with type 4 send the half-scale
    // matrix.
    const TransformCase cases[] = {
        {"kind 0 sends the stage's matrix", 0x00000004, false, &own},
        {"kind 2, type 0, the stage's matrix", 0x20000000, false, &own},
        {"kind 1, type 0, the global constant", 0x10000000, true, &global},
        {"kind 1 without an entry sends nothing", 0x10000000, false, nullptr},
        {"type 4 is the fixed half-scale matrix", 0x20000004, false, &halfScale},
        {"type 4 whatever the source", 0x10000004, true, &halfScale},
        {"type 1 puts the camera first", 0x20000001, false, &cameraThenOwn},
        {"type 2 likewise", 0x20000002, false, &cameraThenOwn},
        {"type 5 keeps the source's translation", 0x20000005, false, &rotationOnly},
        {"type 7 sends nothing", 0x20000007, false, nullptr},
        {"kind 3 sends nothing", 0x30000000, false, nullptr},
    };
    for (const TransformCase& transformCase : cases)
    {
        SCOPED_TRACE(transformCase.m_pcName);
        NiD3DTextureStagePtr stage = NiD3DTextureStage::Obtain();
        stage->SetStage(2);
        stage->HoldTexture(texture);
        stage->SetTransform(own);
        stage->ChooseTransformSource(transformCase.m_uiSource, transformCase.m_bEntry ? entry.Get() : nullptr);
        // This holds for the sources that send nothing too, so a true result doesn't promise that
        // SendTransform will set a matrix.
        EXPECT_TRUE(stage->UsesTransform());
        Sent();
        stage->SendTransform();
        if (!transformCase.m_pkSent)
        {
            EXPECT_TRUE(m_kDevice->m_kTransforms.empty());
            continue;
        }
        // The size must be checked before element 0 is read. It counts this case's transforms
        // alone, so those of earlier cases have to be gone by now.
        ASSERT_EQ(m_kDevice->m_kTransforms.size(), 1u);
        EXPECT_EQ(m_kDevice->m_kTransforms[0].m_uiState, D3DTS_TEXTURE0 + 2);
        EXPECT_TRUE(SameMatrix(m_kDevice->m_kTransforms[0].m_kMatrix, *transformCase.m_pkSent));
    }

    // A map transform: (u, v, 1, 0) rows, two coordinates.
    NiD3DTextureStagePtr stage = NiD3DTextureStage::Obtain();
    const float values[6] = {1, 2, 3, 4, 5, 6};
    stage->UseMapTransform(values);
    // The six values are two rows of three and end up as columns: u' = 1u + 2v + 3 and v' = 4u +
    // 5v + 6. The constants 3 and 6 sit in the third row because Direct3D extends a two-part
    // coordinate with a 1 there.
    EXPECT_TRUE(SameMatrix(stage->GetTransform(), MatrixOf({1, 4, 0, 0, 2, 5, 0, 0, 3, 6, 0, 0})));
    std::uint32_t flags = 0;
    // Starts as the opposite of the expected value, so the check fails if FindStageState leaves it
    // alone.
    bool restore = true;
    ASSERT_TRUE(stage->GetStageStates()->FindStageState(D3DTSS_TEXTURETRANSFORMFLAGS, flags, restore));
    EXPECT_EQ(flags, D3DTTFF_COUNT2);
    EXPECT_FALSE(restore);
    // A non-global source lets go of a held entry.
    stage->ChooseTransformSource(0x10000000, entry);
    EXPECT_EQ(stage->GetGlobalEntry(), entry.Get());
    // The entry is passed again, yet kind 2 must not hold it: the kind decides, not the pointer.
    stage->ChooseTransformSource(0x20000000, entry);
    EXPECT_EQ(stage->GetGlobalEntry(), nullptr);
}

TEST_F(TextureStageTest, PooledStagesComeBackFresh)
{
    NiPointer<StandInTexture> texture = new StandInTexture;
    NiD3DTextureStage* first = nullptr;
    {
        NiD3DTextureStagePtr stage = NiD3DTextureStage::Obtain();
        // A raw pointer, so it adds no reference: the end of this block releases the stage to the
        // pool. Afterwards the address serves for comparison until the pool hands the stage out
        // again.
        first = stage;
        EXPECT_EQ(stage->GetRefCount(), 1u);
        // These calls move the stage, texture, selector, coordinate word, filter and transform
        // source away from their defaults, so a field that isn't reset on reuse is caught below.
        stage->SetStage(3);
        stage->HoldTexture(texture);
        stage->SetTextureSelector(0x1000000);
        stage->SetTexCoordWord(5, true);
        stage->UseFilterMode(2);
        stage->ChooseTransformSource(0x20000001, nullptr);
    }
    EXPECT_EQ(texture->GetRefCount(), 1u) << "the stage let go of its texture";
    // The pool hands out its first free stage; take until the released one comes back.
    std::vector<NiD3DTextureStagePtr> taken;
    // The vector keeps a reference to each stage taken, so the pool can't return the same one
    // twice. The limit of 64 ends the search if the released stage doesn't come back, and the
    // ASSERT after the loop then fails.
    for (int i = 0; i < 64 && (taken.empty() || taken.back() != first); ++i)
    {
        taken.push_back(NiD3DTextureStage::Obtain());
    }
    ASSERT_EQ(taken.back().Get(), first);
    EXPECT_EQ(first->GetStage(), 0u);
    EXPECT_EQ(first->GetTexture(), nullptr);
    EXPECT_EQ(first->GetTextureSelector(), 0u);
    EXPECT_EQ(first->GetTexCoordWord(), 0u);
    EXPECT_EQ(first->GetTransformSource(), 0u);
    EXPECT_FALSE(first->UsesTransform());
    ASSERT_NE(first->GetStageStates(), nullptr);
    // The filter mode set before the release had added sampler states; a count of 0 shows they
    // don't reach the next user.
    EXPECT_EQ(first->GetStageStates()->GetSamplerStateCount(false), 0u);
}

TEST_F(TextureStageTest, SwitchingOffStages)
{
    Sent();
    SwitchOffStagesFrom(2);
    const std::vector<Call> sent = Sent();
    // Stages 2 and 3 (below the stage limit of 4) are disabled; samplers 4 to 15 lose their
    // textures (unbound ones send nothing, so only the count of disables is checked).
    EXPECT_EQ(sent,
              (std::vector<Call>{TSS(2, D3DTSS_COLOROP, D3DTOP_DISABLE), TSS(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
                                 TSS(2, D3DTSS_TEXTURETRANSFORMFLAGS, 0), TSS(3, D3DTSS_COLOROP, D3DTOP_DISABLE),
                                 TSS(3, D3DTSS_ALPHAOP, D3DTOP_DISABLE), TSS(3, D3DTSS_TEXTURETRANSFORMFLAGS, 0)}));
    // Sampler 9 lies above the stage limit, so it has a texture to unbind but no stage states to
    // disable.
    m_kServices->GetRenderState()->BindTexture(9, FakeDeviceObject<IDirect3DBaseTexture9>(0x700));
    Sent();
    SwitchOffStagesFrom(2);
    // Stages 2 and 3 are already disabled, so their repeated writes change nothing and aren't
    // sent; the unbinding of sampler 9 is the one call left.
    EXPECT_EQ(Sent(), std::vector<Call>{Texture(9, 0)});
}
} // namespace
