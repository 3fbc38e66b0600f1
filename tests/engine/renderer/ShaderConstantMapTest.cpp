#include "EngineTestSupport.h"
#include "ShaderCoreFixture.h"
#include "ShaderSystemFixture.h"

#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using Entry = NiD3DShaderConstantMapEntry;
using Map = NiD3DShaderConstantMap;

namespace
{
// What a map wrote: the first registers' values by key.
struct Written
{
    // Holds at most 16 floats, however large the register count beside it is.
    std::vector<float> m_kValues;
    std::uint32_t m_uiCount = 0;
};

// Takes the place of a vertex or pixel program, chosen by Base, and stores uploads by key instead
// of sending them to a device. A key written twice keeps the last value, and a key that is absent
// was never accepted.
template <class Base> class RecordingProgram final : public Base
{
public:
    bool Record(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count)
    {
        // A refusal stores nothing, which lets a test drive the map into its failed-to-set path.
        if (m_bRefuse)
        {
            return false;
        }
        // Null data means that the entry's own buffer is the source.
        const auto* floats = static_cast<const float*>(data ? data : entry->GetData());
        Written& written = m_kWritten[entry->GetKey()];
        // A count of 0 falls back to the entry's register count and then to 1, because a vector
        // constant appended with a count of 0 still has 0 there.
        const std::uint32_t registers = count ? count : (entry->GetRegisterCount() ? entry->GetRegisterCount() : 1);
        // Four floats per register, capped at four registers: a count of 3 copies 12 floats and a
        // count of 8 copies 16. The source must hold at least that many.
        written.m_kValues.assign(floats, floats + 4 * (registers < 4 ? registers : 4));
        written.m_uiCount = registers;
        return true;
    }
    bool SetVertexShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count) override
    {
        return Record(entry, data, count);
    }
    bool SetPixelShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count) override
    {
        return Record(entry, data, count);
    }
    bool SetVertexShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t elements,
                                      std::uint32_t registers, const std::uint16_t* indices) override
    {
        // The write is logged even when it is then refused, unlike in Record. 0xFFFF marks a null
        // index list; otherwise just the first index is kept.
        m_kArrays.push_back({entry->GetKey(), elements, registers, indices ? indices[0] : 0xFFFFu});
        (void)data;
        return !m_bRefuse;
    }
    struct ArrayWrite
    {
        std::string m_kKey;
        std::uint32_t m_uiElements;
        std::uint32_t m_uiRegisters;
        std::uint32_t m_uiFirstIndex;
    };
    std::map<std::string, Written> m_kWritten;
    std::vector<ArrayWrite> m_kArrays;
    bool m_bRefuse = false;
};

// With row vectors the left matrix applies first, so Multiply(world, view) goes from model space
// through the world into camera space. The result starts zeroed because the inner loop accumulates
// into it.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            for (int k = 0; k < 4; ++k)
            {
                out.m[r][c] += a.m[r][k] * b.m[k][c];
            }
        }
    }
    return out;
}

// Reads the matrix row by row as one run of floats. With rows = 3 it returns 12 floats and leaves
// out the last row, where a row-vector matrix keeps its translation.
std::vector<float> Floats(const D3DMATRIX& m, int rows = 4)
{
    return std::vector<float>(&m.m[0][0], &m.m[0][0] + 4 * rows);
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& wanted, const std::string& what)
{
    // The sizes must agree before the loop, which indexes both vectors by the length of got. A key
    // that was never written arrives as an empty vector and fails here. The assertion leaves this
    // helper only, so the calling test goes on.
    ASSERT_EQ(got.size(), wanted.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(got[i], wanted[i], 1e-4f) << what << " at " << i;
    }
}

// Gives each test an empty vertex map and an empty pixel map on the same services, and a geometry
// that extra data can be attached to.
class ConstantMapTest : public ShaderCoreTest
{
protected:
    void SetUp() override
    {
        ShaderCoreTest::SetUp();
        // A camera at (0, 0, -5) looking down +z, a translated and scaled world, a simple
        // perspective: all as row-vector matrices.
        D3DMATRIX world{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}};
        D3DMATRIX view{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}};
        D3DMATRIX projection{{{1.5f, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -0.1f, 0}}};
        // The World, View and Proj constants are expected to come from these members, so the tests
        // compare with them and not with the transform passed to Set.
        m_kServices->m_kWorld = world;
        m_kServices->m_kView = view;
        m_kServices->m_kProjection = projection;
        m_spVertexMap = new NiD3DSCM_Vertex(m_kServices.get());
        m_spPixelMap = new NiD3DSCM_Pixel(m_kServices.get());
        m_spGeometry = new TestGeometry(NiPoint3(), 1);
    }
    void TearDown() override
    {
        // The maps were built on the services, so they are released before the base TearDown
        // destroys those.
        m_spVertexMap = nullptr;
        m_spPixelMap = nullptr;
        m_spGeometry = nullptr;
        ShaderCoreTest::TearDown();
    }
    // Runs a map on the fixture's geometry with the other sources left null. The result is 0 when
    // no entry failed and 1 when at least one did; an entry that is merely skipped does not count
    // as a failure.
    std::uint32_t Set(Map& map, NiD3DShaderProgram& program, std::uint32_t pass = 0)
    {
        return map.SetShaderConstants(&program, m_spGeometry, nullptr, nullptr, nullptr, nullptr, nullptr, m_kWorld,
                                      m_kBound, pass, false);
    }

    NiPointer<Map> m_spVertexMap;
    NiPointer<Map> m_spPixelMap;
    NiPointer<TestGeometry> m_spGeometry;
    // Stays at its default value and serves only to fill the argument.
    Transform m_kWorld;
    BoundSphere m_kBound;
};
} // namespace

// Names are matched without regard to case, and each map class has its own table: "Emissive"
// resolves on the pixel map but not on the vertex map, while "World" does the reverse. A suffix
// other than a known one, as in "World_12", makes the whole name invalid.
TEST_F(ConstantMapTest, DefinedNamesGiveTheirIdTypeAndRegisters)
{
    const struct
    {
        bool m_bVertex;
        const char* m_pcKey;
        // For the bone matrices the upper 16 bits carry the bone count. 30u << 16 at three
        // registers a bone gives 90 registers, and 2u << 16 at four registers a bone gives 8.
        std::uint32_t m_uiExtra;
        // 0 marks a name that must be refused; the type and register columns are then not looked
        // at.
        std::uint32_t m_uiId;
        std::uint32_t m_uiType;
        std::uint32_t m_uiRegisters;
    } cases[] = {
        {true, "WorldViewProj", 0, 11, Entry::ATTRIB_MATRIX4, 4},
        {true, "World_3", 0, 5, Entry::ATTRIB_MATRIX3, 3},
        {true, "worldview", 0, 7, Entry::ATTRIB_MATRIX4, 4},
        {true, "InvViewProjectionTranspose", 0, 22, Entry::ATTRIB_MATRIX4, 4},
        {true, "SkinWorldViewProj_3", 0, 29, Entry::ATTRIB_MATRIX4, 4},
        {true, "BoneMatrix3", 30u << 16, 33, Entry::ATTRIB_MATRIX3, 90},
        {true, "SkinBoneMatrix4", 2u << 16, 36, Entry::ATTRIB_MATRIX4, 8},
        {true, "TexTransformDark", 0, 41, Entry::ATTRIB_MATRIX4, 4},
        {true, "InvTexTransformBumpTranspose", 0, 60, Entry::ATTRIB_MATRIX4, 4},
        {true, "MaterialEmissive", 0, 76, Entry::ATTRIB_POINT4, 0},
        {true, "time_sin_cos_tan", 0, 86, Entry::ATTRIB_POINT4, 0},
        {true, "TaylorCos", 0, 81, Entry::ATTRIB_POINT4, 0},
        {true, "World_12", 0, 0, 0, 0},
        {true, "World_x", 0, 0, 0, 0},
        {true, "Emissive", 0, 0, 0, 0},
        {true, "Invalid", 0, 0, 0, 0},
        {false, "Emissive", 0, 11, Entry::ATTRIB_POINT4, 0},
        {false, "time", 0, 3, Entry::ATTRIB_POINT4, 0},
        {false, "TaylorSin", 0, 1, Entry::ATTRIB_POINT4, 0},
        {false, "Diffuse_3", 0, 0, 0, 0},
        {false, "World", 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // A new map for each row keeps the rows independent of each other. The cast gives both
        // branches of the conditional the same pointer type.
        NiPointer<Map> map = c.m_bVertex ? static_cast<Map*>(new NiD3DSCM_Vertex) : new NiD3DSCM_Pixel;
        const std::uint32_t result =
            map->AppendConstant(c.m_pcKey, Entry::SCME_MAP_DEFINED, c.m_uiExtra, 0, 0, nullptr, 0, 0, nullptr, false);
        const Entry* entry = map->FindConstant(c.m_pcKey);
        if (c.m_uiId == 0)
        {
            // A refused name must also leave no entry behind, or a later set would run into it.
            EXPECT_EQ(result, Map::NISHADERERR_INVALIDMAPPING) << c.m_pcKey;
            EXPECT_EQ(entry, nullptr) << c.m_pcKey;
            continue;
        }
        ASSERT_EQ(result, 0u) << c.m_pcKey;
        ASSERT_NE(entry, nullptr) << c.m_pcKey;
        EXPECT_EQ(entry->GetInternal(), c.m_uiId) << c.m_pcKey;
        EXPECT_EQ(entry->GetAttributeType(), c.m_uiType) << c.m_pcKey;
        EXPECT_EQ(entry->GetRegisterCount(), c.m_uiRegisters) << c.m_pcKey;
    }
    NiPointer<Map> map = new NiD3DSCM_Pixel;
    map->AppendConstant("TaylorSin", Entry::SCME_MAP_DEFINED, 0, 0, 0, nullptr, 0, 0, nullptr, false);
    // The key was appended as "TaylorSin", so this lookup also covers the case-insensitive search.
    const auto* taylor = static_cast<const float*>(map->FindConstant("taylorsin")->GetData());
    EXPECT_EQ(std::vector<float>(taylor, taylor + 4),
              (std::vector<float>{1.0f, -0.16161616f, 0.0083333f, -0.00019841f}));
    // The spelling differs in case and the register differs too, yet it is still the same key.
    EXPECT_EQ(map->AppendConstant("TAYLORSIN", Entry::SCME_MAP_DEFINED, 0, 1, 0, nullptr, 0, 0, nullptr, false),
              Map::NISHADERERR_DUPLICATEENTRYKEY);
    // A mapping kind the map does not know is rejected at append time, before the name matters.
    EXPECT_EQ(map->AppendConstant("Odd", 0x70000000, 0, 1, 0, nullptr, 0, 0, nullptr, false),
              Map::NISHADERERR_INVALIDMAPPING);
}

// Compares the uploaded matrices with products worked out here from the same world, view and
// projection.
TEST_F(ConstantMapTest, DefinedMatricesMatchTheCameraAndTransform)
{
    for (const char* key : {"World", "WorldView", "ViewProj", "WorldViewProj", "InvWorld", "WorldTranspose",
                            "InvWorldViewProjTranspose", "Proj", "World_3"})
    {
        // The entries all share register 0, which does no harm here because the recorder tells
        // them apart by key.
        ASSERT_EQ(m_spVertexMap->AppendConstant(key, Entry::SCME_MAP_DEFINED, 0, 0, 0, nullptr, 0, 0, nullptr, false),
                  0u)
            << key;
    }
    RecordingProgram<NiD3DVertexShader> program;
    // The program lives on the stack, so it holds a reference of its own. A smart pointer that
    // takes and drops it can then not bring the count to zero and delete it.
    program.IncRefCount();
    EXPECT_EQ(Set(*m_spVertexMap, program), 0u);
    const D3DMATRIX& world = m_kServices->m_kWorld;
    const D3DMATRIX& view = m_kServices->m_kView;
    const D3DMATRIX& projection = m_kServices->m_kProjection;
    // World moves by (1, 2, 3) and view adds 5 to z, so the last row of this product is (1, 2, 8,
    // 1). After the projection that row becomes (1.5, 4, 7.98, 8).
    const D3DMATRIX worldView = Multiply(world, view);
    const D3DMATRIX wvp = Multiply(worldView, projection);
    ExpectNear(program.m_kWritten["World"].m_kValues, Floats(world), "World");
    ExpectNear(program.m_kWritten["WorldView"].m_kValues, Floats(worldView), "WorldView");
    ExpectNear(program.m_kWritten["ViewProj"].m_kValues, Floats(Multiply(view, projection)), "ViewProj");
    ExpectNear(program.m_kWritten["WorldViewProj"].m_kValues, Floats(wvp), "WorldViewProj");
    ExpectNear(program.m_kWritten["Proj"].m_kValues, Floats(projection), "Proj");
    // The inverse of a scale by 2 and a move by (1, 2, 3).
    const D3DMATRIX inverseWorld{{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {-0.5f, -1, -1.5f, 1}}};
    // World maps p to 2p + (1, 2, 3), so the inverse halves p and then moves by minus half the
    // translation, which is (-0.5, -1, -1.5).
    ExpectNear(program.m_kWritten["InvWorld"].m_kValues, Floats(inverseWorld), "InvWorld");
    D3DMATRIX transposed{};
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            transposed.m[r][c] = world.m[c][r];
        }
    }
    ExpectNear(program.m_kWritten["WorldTranspose"].m_kValues, Floats(transposed), "WorldTranspose");
    // Inverse then transpose: times the plain product gives the identity once transposed back.
    const std::vector<float>& inverseT = program.m_kWritten["InvWorldViewProjTranspose"].m_kValues;
    D3DMATRIX inverse{};
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // Swapping the indices undoes the transpose: element (3, 0) of the inverse is read
            // from float 3 of the upload.
            inverse.m[r][c] = inverseT[c * 4 + r];
        }
    }
    // Multiplying back to the identity checks the inverse without a hand-computed one. The result
    // is sensitive to a wrong order of inverse and transpose handling as well as to wrong values.
    ExpectNear(Floats(Multiply(wvp, inverse)), Floats(NiD3DRendererServices::Identity()), "inverse");
    // The _3 form uploads the first three rows as they stand, so the translation row (1, 2, 3, 1)
    // is not sent.
    EXPECT_EQ(program.m_kWritten["World_3"].m_uiCount, 3u);
    ExpectNear(program.m_kWritten["World_3"].m_kValues, Floats(world, 3), "World_3");
}

// Separates two kinds of absent source. A missing time value is a failure, while a missing
// material or light just leaves its constant unwritten.
TEST_F(ConstantMapTest, TimeMaterialAndPaletteNeedTheirSources)
{
    for (const char* key : {"time", "time_sin_cos_tan", "MaterialDiffuse", "LightPosWS", "TaylorSin"})
    {
        ASSERT_EQ(m_spVertexMap->AppendConstant(key, Entry::SCME_MAP_DEFINED, 0, 4, 1, nullptr, 0, 0, nullptr, false),
                  0u);
    }
    RecordingProgram<NiD3DVertexShader> program;
    program.IncRefCount();
    // No "KVX_UpdateTime": both time constants fail, the others are written or skipped.
    EXPECT_EQ(Set(*m_spVertexMap, program), 1u);
    // Neither map entry may upload a stale or zero time in place of the missing one.
    EXPECT_EQ(program.m_kWritten.count("time"), 0u);
    EXPECT_EQ(program.m_kWritten.count("MaterialDiffuse"), 0u);
    EXPECT_EQ(program.m_kWritten.count("LightPosWS"), 0u);
    // This one carries its own coefficients, so it is written although entries before it failed.
    ASSERT_EQ(program.m_kWritten.count("TaylorSin"), 1u);
    ASSERT_FALSE(m_spVertexMap->FailureTexts().empty());
    // The number is the entry's id in hexadecimal, padded with blanks to eight places:
    // time_sin_cos_tan has id 86, which is 0x56. It was appended after "time", so its text is the
    // last one.
    EXPECT_EQ(m_spVertexMap->FailureTexts().back(),
              "NiD3DShaderConstantMap::SetShaderConstants - Constant time_sin_cos_tan has unknown entry 0x      56\n");

    m_spGeometry->AddExtraDataNamed("KVX_UpdateTime", new NiFloatExtraData(0.5f));
    // The material and light entries still have no source, so a result of 0 shows that they are
    // skipped and not counted as failures.
    EXPECT_EQ(Set(*m_spVertexMap, program), 0u);
    // A single time value is repeated in all four components.
    ExpectNear(program.m_kWritten["time"].m_kValues, {0.5f, 0.5f, 0.5f, 0.5f}, "time");
    ExpectNear(program.m_kWritten["time_sin_cos_tan"].m_kValues, {0.5f, std::sin(0.5f), std::cos(0.5f), std::tan(0.5f)},
               "time_sin_cos_tan");

    // The pixel map reads time the same way under its own numbering.
    RecordingProgram<NiD3DPixelShader> pixel;
    pixel.IncRefCount();
    ASSERT_EQ(m_spPixelMap->AppendConstant("sin_time", Entry::SCME_MAP_DEFINED, 0, 0, 1, nullptr, 0, 0, nullptr, false),
              0u);
    EXPECT_EQ(Set(*m_spPixelMap, pixel), 0u);
    // The sine is likewise spread over the whole register, about 0.479 in each component.
    ExpectNear(pixel.m_kWritten["sin_time"].m_kValues, std::vector<float>(4, std::sin(0.5f)), "sin_time");
}

// An attribute entry looks for extra data with its own key on the geometry. Data of the wrong
// class or with too few floats is treated like absent data: the default is used, and without a
// default the entry fails.
TEST_F(ConstantMapTest, AttributesFallBackToTheirDefault)
{
    const float fallback[4] = {9, 8, 7, 6};
    const struct
    {
        const char* m_pcCase;
        // Creates the extra data only when its row runs; a null result means that none is
        // attached.
        std::function<NiExtraData*()> m_kData;
        bool m_bDefault;
        // Left empty for the row that fails, where no value is compared.
        std::vector<float> m_kWanted;
        std::uint32_t m_uiResult;
    } cases[] = {
        {"no extra data", [] { return nullptr; }, true, {9, 8, 7, 6}, 0},
        {"the right class",
         []
         {
             const float v[4] = {1, 2, 3, 4};
             auto* floats = new NiFloatsExtraData;
             floats->SetArray(4, v);
             return floats;
         },
         true,
         {1, 2, 3, 4},
         0},
        {"another class", [] { return new NiFloatExtraData(5.0f); }, true, {9, 8, 7, 6}, 0},
        {"too few floats",
         []
         {
             const float v[2] = {1, 2};
             auto* floats = new NiFloatsExtraData;
             floats->SetArray(2, v);
             return floats;
         },
         true,
         {9, 8, 7, 6},
         0},
        {"neither", [] { return nullptr; }, false, {}, 1},
    };
    for (const auto& c : cases)
    {
        // The same key is used in each row, and a map refuses a duplicate key, so each row needs
        // its own map.
        NiPointer<Map> map = new NiD3DSCM_Vertex(m_kServices.get());
        NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
        if (NiExtraData* data = c.m_kData())
        {
            geometry->AddExtraDataNamed("Tint", data);
        }
        // Without a default both the size and the pointer are empty, which leaves the extra data
        // as the only possible source.
        map->AppendConstant("Tint", Entry::SCME_MAP_ATTRIBUTE | Entry::ATTRIB_POINT4, 0, 3, 1, nullptr,
                            c.m_bDefault ? 16 : 0, 4, c.m_bDefault ? fallback : nullptr, true);
        RecordingProgram<NiD3DVertexShader> program;
        program.IncRefCount();
        EXPECT_EQ(map->SetShaderConstants(&program, geometry, nullptr, nullptr, nullptr, nullptr, nullptr, m_kWorld,
                                          m_kBound, 0, false),
                  c.m_uiResult)
            << c.m_pcCase;
        if (c.m_uiResult == 0)
        {
            ExpectNear(program.m_kWritten["Tint"].m_kValues, c.m_kWanted, c.m_pcCase);
        }
        else
        {
            // The text is matched in part, without the number that follows it.
            EXPECT_NE(map->FailureTexts().back().find("Constant Tint has unknown entry"), std::string::npos);
        }
    }
}

// Size divided by stride gives the number of floats in an entry. Bad entries are accepted when
// appended and refused only when the constants are set, and the good ones beside them are still
// written.
TEST_F(ConstantMapTest, DamagedValueEntriesAreRefused)
{
    const float data[16] = {1, 2, 3, 4};
    // A stride of 0, a stride that would read past the data, a count with no register form.
    m_spVertexMap->AppendConstant("Zero", Entry::SCME_MAP_CONSTANT, 0, 1, 1, nullptr, 16, 0, data, true);
    // 16 / 1 would mean 16 floats, or 64 bytes, where the entry has only 16 bytes.
    m_spVertexMap->AppendConstant("Wide", Entry::SCME_MAP_CONSTANT, 0, 2, 1, nullptr, 16, 1, data, true);
    // 20 / 4 gives 5 floats, which is neither a scalar, a vector nor a matrix.
    m_spVertexMap->AppendConstant("Five", Entry::SCME_MAP_CONSTANT, 0, 3, 1, nullptr, 20, 4, data, true);
    m_spVertexMap->AppendConstant("Pair", Entry::SCME_MAP_CONSTANT, 0, 4, 1, nullptr, 8, 4, data, true);
    // Register -1 means that the constant has no place in the shader; it is passed over without a
    // failure text.
    m_spVertexMap->AppendConstant("Unplaced", Entry::SCME_MAP_CONSTANT, 0, -1, 1, nullptr, 16, 4, data, true);
    m_spVertexMap->AppendConstant("Gone", Entry::SCME_MAP_CONSTANT, 0, 5, 1, nullptr, 16, 4, data, true);
    EXPECT_EQ(m_spVertexMap->DropConstant("Gone"), 0u);
    // Dropping an entry must also free its register, so both the lookup by register and a second
    // drop find nothing.
    EXPECT_EQ(m_spVertexMap->ConstantAt(5), nullptr);
    EXPECT_EQ(m_spVertexMap->DropConstant("Gone"), Map::NISHADERERR_ENTRYNOTFOUND);
    RecordingProgram<NiD3DVertexShader> program;
    program.IncRefCount();
    EXPECT_EQ(Set(*m_spVertexMap, program), 1u);
    EXPECT_EQ(program.m_kWritten.count("Zero") + program.m_kWritten.count("Wide") + program.m_kWritten.count("Five"),
              0u);
    // Two floats fill a register by repeating: (1, 2) becomes (1, 2, 1, 2).
    ExpectNear(program.m_kWritten["Pair"].m_kValues, {1, 2, 1, 2}, "Pair");
    EXPECT_EQ(program.m_kWritten.count("Unplaced"), 0u);
    // One text each for Zero, Wide and Five, in the order of appending. Unplaced adds none.
    EXPECT_EQ(m_spVertexMap->FailureTexts().size(), 3u);
    EXPECT_EQ(m_spVertexMap->FailureTexts()[0],
              "NiD3DShaderConstantMap::SetShaderConstants - Constant Zero has invalid mapping 0x10000000\n");
    program.m_bRefuse = true;
    Set(*m_spVertexMap, program);
    // Pair is the last entry that still reaches the program, since Unplaced is passed over and
    // Gone was dropped, so its text comes last.
    EXPECT_EQ(m_spVertexMap->FailureTexts().back(),
              "NiD3DShaderConstantMap::SetShaderConstants - Constant Pair failed to be set\n");
}

// An operator entry names two other entries and an operation. Which pairs are valid depends on the
// types and on their order: a vector times a scalar works, but a scalar times a vector is refused.
TEST_F(ConstantMapTest, OperatorsCombineValidTypePairsOnly)
{
    const float scalar = 2.0f;
    const float vector[4] = {1, 2, 3, 4};
    const float other[4] = {4, 3, 2, 1};
    float matrix[16] = {};
    for (int i = 0; i < 4; ++i)
    {
        // Steps of 5 walk the diagonal of a 4x4 matrix: floats 0, 5, 10 and 15.
        matrix[i * 5] = 3.0f;
    }
    // Float 12 is the first of the last row. This off-diagonal value makes a transposed result
    // differ from a plain one.
    matrix[12] = 1.0f;
    const float point3[3] = {1, 1, 1};
    // Operand slots: 0 scalar, 1 vector, 2 other vector, 3 matrix, 4 World (defined), 5 point3.
    Map& map = *m_spVertexMap;
    map.AppendConstant("S", Entry::SCME_MAP_CONSTANT | Entry::ATTRIB_FLOAT, 0, 0, 1, nullptr, 4, 4, &scalar, true);
    map.AppendConstant("V", Entry::SCME_MAP_CONSTANT, 0, 1, 1, nullptr, 16, 4, vector, true);
    map.AppendConstant("W", Entry::SCME_MAP_CONSTANT, 0, 2, 1, nullptr, 16, 4, other, true);
    map.AppendConstant("M", Entry::SCME_MAP_CONSTANT, 0, 3, 4, nullptr, 64, 4, matrix, true);
    // Operands are named by order of appending and not by register: World sits at register 7 but
    // is operand 4.
    map.AppendConstant("World", Entry::SCME_MAP_DEFINED, 0, 7, 0, nullptr, 0, 0, nullptr, false);
    map.AppendConstant("P3", Entry::SCME_MAP_CONSTANT, 0, 8, 1, nullptr, 12, 4, point3, true);
    // Packs the first operand into bits 0 to 11, the second into bits 12 to 23 and the operation
    // into the top four bits, with the flags in between. op(1, 2, 1) gives 0x10002001.
    const auto op = [](std::uint32_t a, std::uint32_t b, std::uint32_t operation, std::uint32_t flags = 0)
    { return a | (b << 12) | flags | (operation << 28); };
    const struct
    {
        const char* m_pcKey;
        std::uint32_t m_uiExtra;
        // An empty list marks a combination that must be refused. As an example of a valid one,
        // MxV is the row vector (1, 2, 3, 4) times M: the first component is 1 * 3 + 4 * 1 = 7,
        // and the others are tripled to 6, 9 and 12.
        std::vector<float> m_kWanted;
    } cases[] = {
        {"VxS", op(1, 0, 1), {2, 4, 6, 8}},
        {"VxV", op(1, 2, 1), {4, 6, 6, 4}},
        {"VxWorld", op(1, 4, 1, 1u << 24), {6, 12, 18, 4}},
        {"MxS", op(3, 0, 1), {6, 0, 0, 0, 0, 6, 0, 0, 0, 0, 6, 0, 2, 0, 0, 6}},
        {"MxV", op(3, 1, 1), {7, 6, 9, 12}},
        {"MxM transposed", op(3, 3, 1, 1u << 25), {9, 0, 0, 6, 0, 9, 0, 0, 0, 0, 9, 0, 0, 0, 0, 9}},
        {"V/S", op(1, 0, 2), {0.5f, 1, 1.5f, 2}},
        {"V/V", op(1, 2, 2), {0.25f, 2.0f / 3.0f, 1.5f, 4}},
        {"M/S", op(3, 0, 2), {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1.5f, 0, 0.5f, 0, 0, 1.5f}},
        {"S+S", op(0, 0, 3), {4, 4, 4, 4}},
        {"S+V", op(0, 1, 3), {3, 4, 5, 6}},
        {"V-S", op(1, 0, 4), {-1, 0, 1, 2}},
        {"V-V", op(1, 2, 4), {-3, -1, 1, 3}},
        {"SxV refused", op(0, 1, 1), {}},
        {"S/S refused", op(0, 0, 2), {}},
        {"M+S refused", op(3, 0, 3), {}},
        {"V/M refused", op(1, 3, 2), {}},
        {"P3xS refused", op(5, 0, 1), {}},
        {"unknown operation", op(1, 0, 7), {}},
        {"missing operand", op(1, 40, 1), {}},
    };
    for (const auto& c : cases)
    {
        // Appending succeeds even for the invalid rows, because operands are resolved only when
        // the constants are set. With 6 operands and 20 operators in the map, operand 40 does not
        // exist.
        ASSERT_EQ(
            map.AppendConstant(c.m_pcKey, Entry::SCME_MAP_OPERATOR, c.m_uiExtra, 20, 1, nullptr, 0, 0, nullptr, false),
            0u);
    }
    RecordingProgram<NiD3DVertexShader> program;
    program.IncRefCount();
    // The refused rows make the result 1, but they must not stop the valid rows around them.
    EXPECT_EQ(Set(map, program), 1u);
    for (const auto& c : cases)
    {
        if (c.m_kWanted.empty())
        {
            EXPECT_EQ(program.m_kWritten.count(c.m_pcKey), 0u) << c.m_pcKey;
        }
        else
        {
            ExpectNear(program.m_kWritten[c.m_pcKey].m_kValues, c.m_kWanted, c.m_pcKey);
        }
    }
}

// Follows a global constant through its registrations: one is made by the test and one on behalf
// of the map.
TEST_F(ConstantMapTest, GlobalsReadTheFactoryValue)
{
    const float wind[4] = {1, 0, 0, 0};
    ASSERT_TRUE(RegisterGlobalShaderConstant("Wind", Entry::ATTRIB_POINT3, 12, wind));
    {
        // The inner scope destroys the map before the registrations are checked at the end.
        NiPointer<Map> map = new NiD3DSCM_Vertex(m_kServices.get());
        // A second registration of the same name may pass null data; the value already stored is
        // kept. This is the one the map gives back when it is destroyed.
        ASSERT_TRUE(RegisterGlobalShaderConstant("Wind", Entry::ATTRIB_POINT3, 12, nullptr));
        std::uint32_t size = 0;
        const void* data = nullptr;
        ReadGlobalShaderConstant("Wind", size, data);
        map->AppendConstant("Wind", Entry::SCME_MAP_GLOBAL | Entry::ATTRIB_POINT3, 0, 2, 1, nullptr, size, 4, data,
                            false);
        // A larger value moves the factory's buffer; the map still reads the current one.
        const float gust[8] = {0, 2, 0, 0, 0, 0, 0, 0};
        // 32 bytes do not fit the 12 registered before, so the data pointer handed to the map
        // above is no longer the place to read from.
        WriteGlobalShaderConstant("Wind", 32, gust);
        RecordingProgram<NiD3DVertexShader> program;
        program.IncRefCount();
        EXPECT_EQ(Set(*map, program), 0u);
        // A POINT3 takes the first three floats and sets the fourth component to 1, although gust
        // holds 0 there.
        ExpectNear(program.m_kWritten["Wind"].m_kValues, {0, 2, 0, 1}, "Wind");
    }
    // The map gave back its registration; one is left.
    EXPECT_TRUE(UnregisterGlobalShaderConstant("Wind"));
    // A single unregister was enough to remove the name, which shows that the map had released its
    // own registration.
    EXPECT_EQ(LookUpGlobalShaderConstant("Wind"), nullptr);
}
