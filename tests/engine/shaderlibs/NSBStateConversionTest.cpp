// From the compiler's numbering to Direct3D 9: render states, stage and sampler states, values,
// and packing definitions into declarations.
#include "ShaderSystemFixture.h"

#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"
#include "engine/shaderlibs/NSBPackingDef.h"
#include "engine/shaderlibs/NSBRenderStates.h"
#include "engine/shaderlibs/NSBStateConversion.h"
#include "engine/shaderlibs/NSBStateGroup.h"

#include <gtest/gtest.h>

using namespace NSBStateConversion;

namespace
{
// The tables below name render states and get the compiler's number from here, so they do not
// depend on how the compiler numbers them.
std::uint32_t State(const char* name)
{
    return LookupRenderState(name);
}
// Looks a value up within its state, since the same word can stand for different numbers in
// different states. It runs while the case table is being built, before any SCOPED_TRACE, so the
// failure message itself has to carry the state and the name.
std::uint32_t Value(const char* state, const char* name)
{
    std::uint32_t value = 0;
    EXPECT_TRUE(LookupRenderStateValue(State(state), name, value)) << state << " " << name;
    return value;
}
} // namespace

TEST(NSBStateConversionTest, RenderStatesAndValues)
{
    // d3dState and d3dValue are compared only when converts is true; rows that must be refused
    // leave both at 0.
    struct Case
    {
        const char* state;
        std::uint32_t value;
        bool converts;
        std::uint32_t d3dState;
        std::uint32_t d3dValue;
    };
    // The compiler's values are not Direct3D's: LESSEQUAL is stored as 3 but D3DCMP_LESSEQUAL is
    // 4, and BLENDOPALPHA 0 becomes 1. Colours, references and float bits pass unchanged, as
    // 0x3F000000 for FOGSTART shows. Wrap values are the sum of U = 1, V = 2 and W = 4, so UV
    // gives 3 and VW gives 6. POSITIONDEGREE takes 5 but refuses 4, because Direct3D has no fourth
    // degree.
    const Case cases[] = {
        {"ZFUNC", Value("ZFUNC", "LESSEQUAL"), true, D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {"ZFUNC", 8, false, 0, 0},
        {"CCW_STENCILFUNC", Value("CCW_STENCILFUNC", "LESS"), true, D3DRS_CCW_STENCILFUNC, D3DCMP_LESS},
        {"SRCBLENDALPHA", Value("SRCBLENDALPHA", "ONE"), true, D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {"DESTBLEND", Value("DESTBLEND", "BOTHINVSRCALPHA"), true, D3DRS_DESTBLEND, D3DBLEND_BOTHINVSRCALPHA},
        {"SRCBLEND", Value("SRCBLEND", "CONSTANTCOLOR"), false, 0, 0},
        {"BLENDOP", Value("BLENDOP", "MAX"), true, D3DRS_BLENDOP, 5},
        {"BLENDOP", Value("BLENDOP", "ADDSIGNED"), false, 0, 0},
        {"STENCILFAIL", Value("STENCILFAIL", "DECR"), true, D3DRS_STENCILFAIL, 8},
        {"CULLMODE", Value("CULLMODE", "CCW"), true, D3DRS_CULLMODE, 3},
        {"FILLMODE", Value("FILLMODE", "SOLID"), true, D3DRS_FILLMODE, D3DFILL_SOLID},
        {"FOGTABLEMODE", Value("FOGTABLEMODE", "LINEAR"), true, D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
        {"WRAP0", Value("WRAP0", "W"), true, D3DRS_WRAP0, 4},
        {"WRAP0", Value("WRAP0", "UV"), true, D3DRS_WRAP0, 3},
        {"WRAP15", Value("WRAP15", "VW"), true, 205, 6},
        {"ZENABLE", Value("ZENABLE", "ZB_USEW"), true, D3DRS_ZENABLE, D3DZB_USEW},
        {"VERTEXBLEND", Value("VERTEXBLEND", "TWEENING"), true, D3DRS_VERTEXBLEND, 255},
        {"VERTEXBLEND", Value("VERTEXBLEND", "0WEIGHTS"), true, D3DRS_VERTEXBLEND, 256},
        {"VERTEXBLEND", 4, false, 0, 0},
        {"POSITIONDEGREE", 5, true, 172, 5},
        {"POSITIONDEGREE", 4, false, 0, 0},
        {"ALPHAREF", 0x80, true, D3DRS_ALPHAREF, 0x80},
        {"FOGCOLOR", 0xFF00FF00, true, D3DRS_FOGCOLOR, 0xFF00FF00},
        {"FOGSTART", 0x3F000000, true, D3DRS_FOGSTART, 0x3F000000},
        {"BLENDOPALPHA", 0, true, D3DRS_BLENDOPALPHA, 1},
        {"WRAP8", 1, true, D3DRS_WRAP8, 1},
        {"BLENDCOLOR", 0, false, 0, 0},
        {"LOGICOP", 2, false, 0, 0},
        {"BACKDIFFUSEMATERIALSOURCE", 1, false, 0, 0},
        {"ENABLEADAPTIVETESSELATION", 1, false, 0, 0},
        {"PSTEXTUREMODES", 0, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        std::uint32_t d3dState = 0;
        std::uint32_t d3dValue = 0;
        // A row counts as converting when both the state and its value convert.
        // ConvertRenderStateValue takes the compiler's state number, not the Direct3D one that the
        // first call has just produced.
        const bool converts =
            ConvertRenderState(State(c.state), d3dState) && ConvertRenderStateValue(State(c.state), c.value, d3dValue);
        EXPECT_EQ(c.converts, converts);
        if (c.converts)
        {
            EXPECT_EQ(c.d3dState, d3dState);
            EXPECT_EQ(c.d3dValue, d3dValue);
        }
    }
    // Every state of the Direct3D 9 range converts but the forty that Direct3D 9 lacks.
    std::uint32_t converted = 0;
    // The walk covers the compiler's whole range, so it also catches states that have no row
    // above. 142 - 40 = 102 must convert; one mapping gained or lost changes the sum, though one
    // of each would cancel out.
    for (std::uint32_t state = 0; state < kNSBRenderStateCount; ++state)
    {
        std::uint32_t d3dState = 0;
        converted += ConvertRenderState(state, d3dState) ? 1 : 0;
    }
    EXPECT_EQ(142u - 40u, converted);
}

TEST(NSBStateConversionTest, RenderStateGroupDropsWhatDoesNotConvert)
{
    // Dropping a state is not a failure. A group whose states all lack a counterpart still returns
    // true and leaves the set with neither plain nor restore entries.
    NSBStateGroup unconvertible;
    unconvertible.SetState(State("PSTEXTUREMODES"), 1, false);
    unconvertible.SetState(State("BLENDCOLOR"), 1, false);
    RenderStateSet empty;
    EXPECT_TRUE(SetupRenderStateGroup(unconvertible, empty));
    EXPECT_EQ(0u, empty.GetPlainCount() + empty.GetRestoreCount());

    NSBStateGroup group;
    // The third argument marks the state as saved. It comes back from the set as the restore flag,
    // which is why ZFUNC is expected with restore true and ALPHABLENDENABLE with false.
    group.SetState(State("ZFUNC"), Value("ZFUNC", "LESSEQUAL"), true);
    group.SetState(State("ALPHABLENDENABLE"), 1, false);
    group.SetState(State("SRCBLEND"), 16, false); // INVCONSTANTALPHA: dropped
    RenderStateSet set;
    ASSERT_TRUE(SetupRenderStateGroup(group, set));
    std::uint32_t value = 0;
    bool restore = false;
    EXPECT_TRUE(set.Find(D3DRS_ZFUNC, value, restore));
    EXPECT_EQ(D3DCMP_LESSEQUAL, value);
    EXPECT_TRUE(restore);
    // restore is still true from the ZFUNC lookup, so the check that follows also proves that Find
    // writes the flag when it is false.
    EXPECT_TRUE(set.Find(D3DRS_ALPHABLENDENABLE, value, restore));
    EXPECT_FALSE(restore);
    EXPECT_FALSE(set.Find(D3DRS_SRCBLEND, value, restore));

    // A group that holds no state at all is the case that returns false, unlike the group at the
    // top whose states were merely dropped.
    NSBStateGroup none;
    EXPECT_FALSE(SetupRenderStateGroup(none, set));
}

TEST(NSBStateConversionTest, TextureStageStatesAndValues)
{
    // Here state and value are the compiler's raw numbers. As in the render state table, the
    // Direct3D columns count only for rows that convert.
    struct Case
    {
        std::uint32_t state;
        std::uint32_t value;
        bool converts;
        std::uint32_t d3dState;
        std::uint32_t d3dValue;
    };
    // Operations lie one below Direct3D's: 3 gives MODULATE (4), 25 gives LERP (26), and 26 is
    // refused. Arguments carry modifiers in their top bits: 0x80000005 is TEXTURE from the 5 plus
    // COMPLEMENT from 0x80000000. Coordinate words keep the set number in the low bits and the
    // generation mode above; 0x70000002 has a mode with no counterpart, so only the 2 remains.
    const Case cases[] = {
        {0, 3, true, D3DTSS_COLOROP, 4}, // MODULATE
        {4, 25, true, D3DTSS_ALPHAOP, D3DTOP_LERP},
        {4, 26, false, 0, 0},
        {2, 0x80000005, true, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT},
        {3, 0x40000001, true, D3DTSS_COLORARG2, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE},
        {1, 0, true, D3DTSS_COLORARG0, D3DTA_CURRENT},
        {8, 4, true, D3DTSS_RESULTARG, D3DTA_TEMP},
        {6, 6, true, D3DTSS_ALPHAARG1, D3DTA_TFACTOR},
        {7, 2, true, D3DTSS_ALPHAARG2, D3DTA_SELECTMASK},
        {5, 3, true, D3DTSS_ALPHAARG0, D3DTA_SPECULAR},
        {2, 0x7FFFFFFF, false, 0, 0},
        {2, 7, false, 0, 0},
        {9, 0, false, 0, 0}, // CONSTANT
        {18, 0, false, 0, 0},
        {10, 0x3F000000, true, D3DTSS_BUMPENVMAT00, 0x3F000000},
        {16, 0x10000001, true, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL | 1},
        {16, 0x40000002, true, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_SPHEREMAP | 2},
        {16, 0x70000002, true, D3DTSS_TEXCOORDINDEX, 2},
        {17, 0x102, true, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2 | D3DTTFF_PROJECTED},
        {17, 5, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.state << " " << std::hex << c.value);
        std::uint32_t d3dState = 0;
        std::uint32_t d3dValue = 0;
        // Unlike the render state pair, the value conversion takes the Direct3D state, so the
        // state has to be converted first. The && keeps that order and skips the value when the
        // state is refused.
        const bool converts =
            ConvertTextureStageState(c.state, d3dState) && ConvertTextureStageValue(d3dState, c.value, d3dValue);
        EXPECT_EQ(c.converts, converts);
        if (c.converts)
        {
            EXPECT_EQ(c.d3dState, d3dState);
            EXPECT_EQ(c.d3dValue, d3dValue);
        }
    }
}

TEST(NSBStateConversionTest, StageGroupsFillTheTextureStage)
{
    // One stage is filled from two groups: stage states and sampler states are separate
    // numberings, so state 0 is COLOROP in this group and ADDRESSU in the next.
    NSBStateGroup stageStates;
    stageStates.SetState(0, 3, false);           // COLOROP MODULATE
    stageStates.SetState(2, 0x80000005, true);   // COLORARG1 TEXTURE with complement, saved
    stageStates.SetState(16, 0x10000001, false); // coordinate set 1, camera-space normals
    NSBStateGroup samplers;
    samplers.SetState(0, 2, false);  // ADDRESSU CLAMP
    samplers.SetState(5, 6, false);  // MINFILTER QUINCUNX: dropped
    samplers.SetState(4, 4, false);  // MAGFILTER PYRAMIDALQUAD
    samplers.SetState(13, 1, false); // no Direct3D 9 sampler state
    NiD3DTextureStage* stage = new NiD3DTextureStage;
    // hold owns the new stage until the test ends, also when an ASSERT returns early. The raw
    // pointer is just for access.
    NiD3DTextureStagePtr hold = stage;
    ASSERT_TRUE(SetupTextureStageGroup(stageStates, *stage));
    ASSERT_TRUE(SetupSamplerStateGroup(samplers, *stage));
    std::uint32_t value = 0;
    bool restore = false;
    EXPECT_TRUE(stage->GetStageStates()->FindStageState(D3DTSS_COLOROP, value, restore));
    EXPECT_EQ(4u, value);
    EXPECT_TRUE(stage->GetStageStates()->FindStageState(D3DTSS_COLORARG1, value, restore));
    EXPECT_EQ(D3DTA_TEXTURE | D3DTA_COMPLEMENT, value);
    EXPECT_TRUE(restore);
    // The coordinate state is read back as a word of its own: set 1 from the low bits of
    // 0x10000001, joined with the Direct3D flag for camera-space normals.
    EXPECT_EQ(D3DTSS_TCI_CAMERASPACENORMAL | 1, stage->GetTexCoordWord());
    // Sampler states are looked up as 0, 4 and 5, the numbers they were set with, and not by
    // Direct3D's own, where ADDRESSU is 1.
    EXPECT_TRUE(stage->GetStageStates()->FindSamplerState(0, value, restore));
    EXPECT_EQ(D3DTADDRESS_CLAMP, value);
    EXPECT_FALSE(stage->GetStageStates()->FindSamplerState(5, value, restore));
    EXPECT_TRUE(stage->GetStageStates()->FindSamplerState(4, value, restore));
    EXPECT_EQ(D3DTEXF_PYRAMIDALQUAD, value);
    // Of the four sampler states set, ADDRESSU and MAGFILTER remain. One was dropped for its value
    // and one because the state itself has no counterpart.
    EXPECT_EQ(2u, stage->GetStageStates()->GetSamplerStateCount(false));
}

TEST(NSBStateConversionTest, SamplerValues)
{
    // Addresses lie one below Direct3D's, so 0 gives WRAP (1) and 4 gives MIRRORONCE (5). Filters
    // follow no such offset: 3 stays ANISOTROPIC (3) while 5 becomes GAUSSIANQUAD (7). The colour
    // of state 3 passes through unchanged.
    const std::tuple<std::uint32_t, std::uint32_t, bool, std::uint32_t> cases[] = {
        {0, 0, true, D3DTADDRESS_WRAP},
        {2, 4, true, D3DTADDRESS_MIRRORONCE},
        {1, 5, false, 0},
        {5, 3, true, D3DTEXF_ANISOTROPIC},
        {6, 5, true, D3DTEXF_GAUSSIANQUAD},
        {4, 6, false, 0},
        {3, 0xFF102030, true, 0xFF102030},
        {12, 7, true, 7},
    };
    for (const auto& [state, value, converts, expected] : cases)
    {
        std::uint32_t d3dState = 0;
        std::uint32_t d3dValue = 0;
        // ConvertSamplerValue needs the Direct3D state written by the first call, so the order of
        // the two matters here as well.
        EXPECT_EQ(converts, ConvertSamplerState(state, d3dState) && ConvertSamplerValue(d3dState, value, d3dValue))
            << state << " " << value;
        if (converts)
        {
            EXPECT_EQ(expected, d3dValue);
        }
    }
}

TEST(NSBStateConversionTest, PackingTypes)
{
    // 0xFFFFFFFF marks a packing type without a Direct3D 9 declaration type; it cannot be mistaken
    // for a real one, since those end at 17. The refused numbers include gaps between valid ones,
    // such as 6 and 8 around SHORT2 at 7, so a plain range check would not do.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, D3DDECLTYPE_FLOAT1},
        {3, D3DDECLTYPE_FLOAT4},
        {4, D3DDECLTYPE_D3DCOLOR},
        {5, D3DDECLTYPE_UBYTE4},
        {7, D3DDECLTYPE_SHORT2},
        {9, D3DDECLTYPE_SHORT4},
        {11, D3DDECLTYPE_SHORT2N},
        {13, D3DDECLTYPE_SHORT4N},
        {20, D3DDECLTYPE_UBYTE4N},
        {21, D3DDECLTYPE_USHORT2N},
        {22, D3DDECLTYPE_USHORT4N},
        {23, D3DDECLTYPE_UDEC3},
        {24, D3DDECLTYPE_DEC3N},
        {25, D3DDECLTYPE_FLOAT16_2},
        {26, D3DDECLTYPE_FLOAT16_4},
        {6, 0xFFFFFFFF},
        {8, 0xFFFFFFFF},
        {14, 0xFFFFFFFF},
        {19, 0xFFFFFFFF},
        {27, 0xFFFFFFFF},
    };
    for (const auto& [type, expected] : cases)
    {
        EXPECT_EQ(expected, ConvertPackingType(type)) << type;
    }
}

using NSBDeclarationTest = LayerShaderTest;

TEST_F(NSBDeclarationTest, PackingEntriesBecomeDeclarationEntriesRunByRun)
{
    NSBPackingDef definition("P");
    // The arguments are stream, register, input, type, tessellation, usage and usage index. The
    // last entry below therefore reads as stream 0, register 7, input 5, two floats, usage 5 and
    // index 0.
    definition.AddPackingEntry(0, 0, 0, 2, 0, 0, 0);                         // position, full form
    // With USAGE_NONE the declaration has to derive the usage from the input: input 3 must come
    // out as D3DDECLUSAGE_NORMAL.
    definition.AddPackingEntry(1, 3, 3, 2, 0, NSBPackingDef::USAGE_NONE, 0); // normal, short form
    definition.AddPackingEntry(0, 7, 5, 1, 0, 5, 0);                         // texture set 0
    NiPointer<NiD3DShaderDeclaration> declaration = CreateShaderDeclaration(definition, m_kServices.get());
    ASSERT_NE(nullptr, declaration);
    EXPECT_EQ(2u, declaration->GetStreamCount());
    // Stream 0 has two entries in the definition and stream 1 has one, yet the declaration keeps
    // one entry count for both streams, the larger one.
    EXPECT_EQ(2u, declaration->GetEntriesPerStream());
    // Three runs (streams 0, 1, 0): each starts at entry 0, so the third takes the first's place.
    const NiD3DShaderDeclaration::Entry* first = declaration->GetEntry(0, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(5u, first->m_uiParameterType);
    EXPECT_EQ(D3DDECLUSAGE_TEXCOORD, first->m_uiUsage);
    EXPECT_FALSE(declaration->GetEntry(0, 1)->IsUsed());
    const NiD3DShaderDeclaration::Entry* normal = declaration->GetEntry(1, 0);
    EXPECT_EQ(3u, normal->m_uiParameterType);
    EXPECT_EQ(D3DDECLUSAGE_NORMAL, normal->m_uiUsage);
}

TEST_F(NSBDeclarationTest, StreamsFrom64AreRefused)
{
    NSBPackingDef definition("Far");
    // 64 is the first stream number out of range. The whole declaration is refused with a null
    // pointer, rather than the one entry being skipped.
    definition.AddPackingEntry(64, 0, 0, 2, 0, 0, 0);
    EXPECT_EQ(nullptr, CreateShaderDeclaration(definition, m_kServices.get()));
}
