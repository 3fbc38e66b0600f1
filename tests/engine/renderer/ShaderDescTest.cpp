/*
 * Checks the shader description classes mainly through the binary records they write and read.
 * Record turns a description into bytes, and the round-trip tests read those bytes into a fresh
 * object, write it again and compare the two byte vectors, so a field lost on either side shows up
 * as a difference. Other tests cut or falsify the bytes and expect reading to fail. The last test
 * covers how shader and library descriptions hold their attributes and implementation
 * requirements.
 */
#include "engine/main/core/NiMemStream.h"
#include "engine/renderer/shaders/NiD3DShaderLibrary.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/renderer/shaders/NiShaderDesc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Attribute = NiShaderAttributeDesc;

namespace
{
std::vector<std::uint8_t> RecordBytes(const NiMemStream& stream)
{
    return std::vector<std::uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// The expectation does not stop a test, so after a failed write the bytes gathered so far are
// still returned and the caller's comparison runs on them.
std::vector<std::uint8_t> Record(const NiShaderDescBase& description)
{
    NiMemStream out;
    EXPECT_TRUE(description.WriteRecord(out));
    return RecordBytes(out);
}
} // namespace

TEST(ShaderDesc, RequirementsWidenFromAnEmptyRange)
{
    NiShaderRequirementDesc requirements;
    // The empty range is inverted, lowest at all ones and highest at zero, so the first version
    // included becomes both ends. Here 0xFFFF0200 sets both, then 0xFFFF0101 lowers only the
    // lowest.
    EXPECT_EQ(requirements.LowestPixelShaderVersion(), 0xFFFFFFFFu);
    EXPECT_EQ(requirements.HighestPixelShaderVersion(), 0u);
    requirements.IncludePixelShaderVersion(0xFFFF0200);
    requirements.IncludePixelShaderVersion(0xFFFF0101);
    EXPECT_EQ(requirements.LowestPixelShaderVersion(), 0xFFFF0101u);
    EXPECT_EQ(requirements.HighestPixelShaderVersion(), 0xFFFF0200u);
    // Vertex and pixel ranges are separate: two pixel versions leave the vertex range empty.
    EXPECT_EQ(requirements.LowestVertexShaderVersion(), 0xFFFFFFFFu);
    requirements.EnableDX9(true);
    requirements.AllowPlatforms(NISHADER_XBOX);
    // The DX9 switch and the platform calls act on the same mask, so this later call undoes
    // EnableDX9 and only the Xbox bit, 4, remains.
    requirements.DisallowPlatforms(NISHADER_DX9);
    EXPECT_FALSE(requirements.RunsOnDX9());
    EXPECT_TRUE(requirements.RunsOnXbox());
    EXPECT_EQ(requirements.PlatformMask(), 4u);
}

TEST(ShaderDesc, RequirementRecordsRoundTripAndKeepTextsForLengthZero)
{
    NiShaderRequirementDesc written;
    written.ReplaceName("Water");
    written.ReplaceDescription("Reflective water");
    written.IncludeVertexShaderVersion(0xFFFE0300);
    written.IncludeUserVersion(7);
    written.EnableDX9(true);
    written.StoreBoneLimit(30);
    written.StoreTangentFrameMethod(0x2000);
    written.StoreAllowsSoftwareFallback(true);
    const std::vector<std::uint8_t> bytes = Record(written);
    // Two texts, eleven words.
    EXPECT_EQ(bytes.size(), 4 + 5 + 4 + 16 + 11 * 4u);

    NiShaderRequirementDesc read;
    // A name set beforehand must give way to the one in the record; the byte comparison below
    // would fail if "Kept" survived.
    read.ReplaceName("Kept");
    NiMemStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_TRUE(read.ReadRecord(in));
    EXPECT_EQ(Record(read), bytes);
    EXPECT_TRUE(read.AllowsSoftwareFallback());
    EXPECT_FALSE(read.NeedsSoftwareVertexProcessing());

    NiShaderDescBase nameless;
    const std::vector<std::uint8_t> empty = Record(nameless);
    // Missing texts are written as two zero lengths, hence eight zero bytes.
    EXPECT_EQ(empty, std::vector<std::uint8_t>(8, 0));
    NiShaderDescBase named;
    named.ReplaceName("Water");
    NiMemStream emptyIn(empty.data(), 8);
    ASSERT_TRUE(named.ReadRecord(emptyIn));
    // A zero length means that no text was stored, so reading leaves the existing name alone
    // instead of clearing it.
    EXPECT_STREQ(named.NameText(), "Water");

    // Every cut of the record fails.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        // A fresh object for each size keeps fields read from a longer or shorter cut out of the
        // next attempt.
        NiShaderRequirementDesc cut;
        NiMemStream short_(bytes.data(), static_cast<std::uint32_t>(size));
        EXPECT_FALSE(cut.ReadRecord(short_)) << size;
    }
}

TEST(ShaderDesc, TextLengthsBeyondTheRecordAreRefused)
{
    // The first four bytes are a little-endian length of 0x7FFFFFFF with only two characters
    // behind it. Reading has to fail on the length and leave the name null.
    const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
    NiShaderDescBase description;
    NiMemStream in(bytes, sizeof(bytes));
    EXPECT_FALSE(description.ReadRecord(in));
    EXPECT_EQ(description.NameText(), nullptr);
}

TEST(ShaderDesc, AttributesRoundTripForEveryKind)
{
    const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const float low[4] = {-1, -2, -3, -4};
    // Each component of high lies above the same component of low, so the pair is a valid range
    // for two, three or four components.
    const float high[4] = {9, 8, 7, 6};
    const struct
    {
        const char* m_pcName;
        std::function<void(Attribute&)> m_kFill;
        // Says whether one of the Limit calls below should accept this kind. Bool, both matrices
        // and texture have no range.
        bool m_bRangeTaken;
    } cases[] = {
        {"bool", [](Attribute& a) { a.StoreBool(true); }, false},
        {"string", [](Attribute& a) { a.StoreString("text"); }, true},
        {"uint", [](Attribute& a) { a.StoreUnsignedInt(42); }, true},
        {"float", [](Attribute& a) { a.StoreFloat(0.5f); }, true},
        {"point2", [&](Attribute& a) { a.StorePoint2(values); }, true},
        {"point3", [&](Attribute& a) { a.StorePoint3(values); }, true},
        {"point4", [&](Attribute& a) { a.StorePoint4(values); }, true},
        {"matrix3", [&](Attribute& a) { a.StoreMatrix3(values); }, false},
        {"matrix4", [&](Attribute& a) { a.StoreMatrix4(values); }, false},
        {"colour", [&](Attribute& a) { a.StoreColorA(values); }, true},
        {"texture", [](Attribute& a) { a.StoreTexture(3, "water.dds"); }, false},
    };
    for (bool ranged : {false, true})
    {
        for (const auto& c : cases)
        {
            NiShaderAttributeDescPtr written = new Attribute;
            written->ReplaceName(c.m_pcName);
            c.m_kFill(*written);
            // Each Limit call refuses an attribute of a kind it does not serve, so the chain can
            // try them in turn and stops at the first that accepts. A string is limited through
            // LimitUnsignedInt.
            const bool limited = written->LimitUnsignedInt(1, 99) || written->LimitFloat(low[0], high[0]) ||
                                 written->LimitPoint2(low, high) || written->LimitPoint3(low, high) ||
                                 written->LimitPoint4(low, high) || written->LimitColorA(low, high);
            EXPECT_EQ(limited, c.m_bRangeTaken) << c.m_pcName;
            // Set even for kinds that refused a range, since their records must survive the round
            // trip with the flag on as well.
            written->FlagRanged(ranged);
            written->FlagHidden(true);
            const std::vector<std::uint8_t> bytes = Record(*written);

            NiShaderAttributeDescPtr read = new Attribute;
            NiMemStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            ASSERT_TRUE(read->ReadRecord(in)) << c.m_pcName;
            // The reader must stop exactly at the end of the record; otherwise whatever follows it
            // in a stream would be read from the wrong place.
            EXPECT_EQ(in.GetPosition(), bytes.size()) << c.m_pcName;
            EXPECT_EQ(Record(*read), bytes) << c.m_pcName << (ranged ? " ranged" : "");
            EXPECT_EQ(read->Kind(), written->Kind());
            EXPECT_TRUE(read->IsHidden());
            // Comparing records covers the copied name, flags, value and range in one step.
            NiShaderAttributeDescPtr copy = new Attribute;
            copy->CopyFromAttribute(*read);
            EXPECT_EQ(Record(*copy), bytes) << c.m_pcName;
            // Every cut of the record fails.
            for (std::size_t size = 0; size < bytes.size(); ++size)
            {
                NiShaderAttributeDescPtr cut = new Attribute;
                NiMemStream short_(bytes.data(), static_cast<std::uint32_t>(size));
                EXPECT_FALSE(cut->ReadRecord(short_)) << c.m_pcName << " cut at " << size;
            }
        }
    }
}

TEST(ShaderDesc, StringRangesCarryOnlyTheirMaximum)
{
    Attribute attribute;
    attribute.StoreString("ab");
    attribute.LimitUnsignedInt(5, 80);
    attribute.FlagRanged(true);
    const std::vector<std::uint8_t> bytes = Record(attribute);
    // Two empty texts, flags, kind, the text, the maximum.
    ASSERT_EQ(bytes.size(), 8 + 8 + 6 + 4u);
    std::uint32_t maximum = 0;
    std::memcpy(&maximum, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(maximum, 80u);
}

TEST(ShaderDesc, GettersRefuseOtherKinds)
{
    Attribute attribute;
    const float rgb[3] = {0.2f, 0.4f, 0.6f};
    attribute.StoreColor(rgb);
    float colour[4] = {};
    ASSERT_TRUE(attribute.ReadColor(colour));
    // A three-component colour reads back with four components, the alpha filled in as 1.
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f}));
    const float point[3] = {1, 2, 3};
    // Storing a point changes the attribute's kind, so the colour is gone and the float and bool
    // getters below must refuse.
    attribute.StorePoint3(point);
    float value = 7.0f;
    EXPECT_FALSE(attribute.ReadFloat(value));
    // A refused getter leaves the caller's variable untouched.
    EXPECT_EQ(value, 7.0f);
    EXPECT_FALSE(attribute.LimitFloat(0, 1));
    EXPECT_FALSE(attribute.IsRanged());
    bool flag = false;
    EXPECT_FALSE(attribute.ReadBool(flag));
}

TEST(ShaderDesc, ShadersAndLibrariesHoldTheirParts)
{
    NiShaderDescPtr shader = new NiShaderDesc;
    NiShaderAttributeDescPtr first = new Attribute;
    first->ReplaceName("Tint");
    NiShaderAttributeDescPtr second = new Attribute;
    second->ReplaceName("Gloss");
    shader->AppendAttribute(first);
    // A null attribute is skipped without taking a slot, which is why the count below is 2.
    shader->AppendAttribute(nullptr);
    shader->AppendAttribute(second);
    EXPECT_EQ(shader->AttributeCount(), 2u);
    EXPECT_EQ(shader->FindAttributeByName("Gloss"), second);
    // Names are compared with case.
    EXPECT_EQ(shader->FindAttributeByName("gloss"), nullptr);
    // The walk position lives in the shader: FirstAttribute resets it, and NextAttribute returns
    // null past the end.
    EXPECT_EQ(shader->FirstAttribute(), first);
    EXPECT_EQ(shader->NextAttribute(), second);
    EXPECT_EQ(shader->NextAttribute(), nullptr);
    shader->StoreImplementationCount(3);
    // With a count of 3 the valid indices are 0 to 2, so this fills the last slot and leaves slot
    // 0 null.
    shader->StoreImplementationRequirements(2, new NiShaderRequirementDesc);
    EXPECT_EQ(shader->ImplementationRequirements(0), nullptr);
    EXPECT_NE(shader->ImplementationRequirements(2), nullptr);

    NiShaderLibraryDescPtr library = new NiShaderLibraryDesc;
    EXPECT_FALSE(library->AppendShaderDescription(nullptr));
    EXPECT_TRUE(library->AppendShaderDescription(shader));
    NiD3DShaderLibrary d3dLibrary("Lib");
    d3dLibrary.ReplaceLibraryDescription(library);
    EXPECT_EQ(d3dLibrary.LibraryDescription(), library);
    // Having a description does not make shaders: the base library returns null for a name it
    // cannot supply.
    EXPECT_EQ(d3dLibrary.ShaderFor(nullptr, "x", 0), nullptr);
    EXPECT_STREQ(d3dLibrary.GetName(), "Lib");
}
