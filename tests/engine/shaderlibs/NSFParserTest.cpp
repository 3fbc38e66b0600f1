// The text shader parser: the shader objects built from small files, the reported problems and
// the counted errors with their texts.
#include "engine/shaderlibs/nsf/NSFParser.h"
#include "engine/main/core/NiMemStream.h"
#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/shaderlibs/NSBShader.h"
#include "engine/shaderlibs/nsf/NSFParseContext.h"
#include "engine/shaderlibs/nsf/NSFScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Keeps one scanner and one context over several runs, so a test can also check that a run leaves
// nothing behind for the next. A run's messages and shaders replace those of the run before.
class NSFParse
{
public:
    // Returns the number of counted errors. Problems that are merely reported appear in Messages()
    // without raising it, so tests check the two separately. The name test.nsf reappears in the
    // expected message texts.
    std::int32_t Run(const std::string& text)
    {
        testing::internal::CaptureStdout();
        const std::int32_t errors = NSFParseText(m_kContext, "test.nsf", std::vector<char>(text.begin(), text.end()));
        m_kOutput = testing::internal::GetCapturedStdout();
        return errors;
    }
    // Gives null when the index is past the parsed shaders, as after a syntax error in the first
    // one. The context holds the shader, so fetch it anew after another Run.
    NSBShader* Shader(std::size_t index = 0)
    {
        auto& shaders = m_kContext.ParsedShaders();
        return index < shaders.size() ? shaders[index]->GetShader() : nullptr;
    }
    std::size_t ShaderCount() { return m_kContext.ParsedShaders().size(); }
    const std::vector<std::string>& Messages() const { return m_kContext.Messages(); }
    // Looks for the text inside single messages. A text may span several lines of one message, but
    // one that runs over two messages is not found.
    bool Said(const std::string& text) const
    {
        return std::any_of(Messages().begin(), Messages().end(),
                           [&](const std::string& message) { return message.find(text) != std::string::npos; });
    }
    std::string AllMessages() const
    {
        std::string all;
        for (const std::string& message : Messages())
        {
            all += message;
        }
        return all;
    }
    const std::string& Output() const { return m_kOutput; }

private:
    NSFScanner m_kScanner;
    // The context is built on the scanner, so the scanner has to stay declared above it; members
    // are initialised in the order of their declaration.
    NSFParseContext m_kContext{m_kScanner};
    std::string m_kOutput;
};

std::string Shader(const std::string& body)
{
    return "NSFShader S\n{\n" + body + "\n}\n";
}

std::string Implementation(const std::string& body)
{
    return Shader("Implementation Main\n{\n" + body + "\n}\n");
}

std::string Pass(const std::string& body)
{
    return Implementation("Pass P\n{\n" + body + "\n}\n");
}

// Gives null both for a missing group and for a state that was not stored. The checks that expect
// a value dereference the result directly, so a lost state ends the test program instead of
// failing one check.
const NSBStateGroup::NSBSGEntry* StateOf(const NSBStateGroup* group, std::uint32_t state)
{
    return group ? group->FindEntry(state) : nullptr;
}

// The false asks for an existing pass without creating one; otherwise a pass the parser failed to
// build would seem to be there.
NSBPass* FirstPass(NSBShader* shader)
{
    NSBImplementation* implementation = shader ? shader->GetImplementationByIndex(0) : nullptr;
    return implementation ? implementation->GetPass(0, false) : nullptr;
}
} // namespace

TEST(NSFParserTest, SyntaxErrorsCountAndNameTheTokens)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    // Numbers are typed: 1 is no float where 1.0 is wanted. Lists have fixed lengths: five floats
    // of user data end where another comma is due, and five platforms meet an OR that is not
    // accepted, though three pass in a test below. Attributes and Pass blocks may not be empty.
    // The first row spells out the full message for an empty file.
    const std::vector<Case> cases = {
        {"",
         "* ERROR: test.nsf\nInvalid identifier '' at line 1 (syntax error, unexpected $end, expecting NSFSHADER)\n"},
        {Shader("Attributes { Attrib_Float f Artist 1 }"), "(syntax error, unexpected N_INT, expecting N_FLOAT)"},
        {Shader("Attributes { Attrib_UInt u Artist 1 [0 10] }"), "unexpected N_INT, expecting N_FLOAT)"},
        {Shader("Attributes { Attrib_String s Artist \"x\" }"), "(syntax error, unexpected ATTRIB_STRING"},
        {Implementation("Requirements { Platform = DX9 | XBOX | DX8 | A | B }"), "(syntax error, unexpected OR"},
        {Shader("UserDefinedData U { Five = 1.0, 2.0, 3.0, 4.0, 5.0 }"), "unexpected R_ACCOLADE, expecting COMMA)"},
        {Pass("PSProgram { Platform = DX9 SoftwareVP = TRUE }"), "unexpected SOFTWAREVP"},
        {Pass("Stage 0 { TSS_ColorOp = TOP_BLENDFACTORALPHA }"), "unexpected N_STRING"},
        {Pass("Sampler 0 { TSAMP_ColorSign = 0 }"), "unexpected N_INT, expecting N_STRING)"},
        {Shader("Attributes { }"), "unexpected R_ACCOLADE"},
        {Implementation("Pass { }"), "unexpected R_ACCOLADE"},
    };
    // One object serves all the cases, so the demand for exactly one message also shows that a run
    // discards the messages of the one before.
    NSFParse parse;
    for (const Case& c : cases)
    {
        EXPECT_EQ(parse.Run(c.text), 1) << c.text << parse.AllMessages();
        ASSERT_EQ(parse.Messages().size(), 1u) << c.text << parse.AllMessages();
        EXPECT_NE(parse.Messages()[0].find(c.message), std::string::npos) << parse.Messages()[0];
        // The total goes to the console rather than into the message list, which is why Run
        // captures the output.
        EXPECT_NE(parse.Output().find("*FAILURE! 1 errors found.\n"), std::string::npos);
    }
}

TEST(NSFParserTest, ErrorRecoveryDropsTheRestOfTheFile)
{
    NSFParse parse;
    // One message for the first misfit; the tokens after it are discarded without more.
    EXPECT_EQ(parse.Run(Shader("Attributes { Attrib_Float f Artist 1 }") + "garbage } { ] 12 NSFShader T { }"), 1);
    EXPECT_EQ(parse.Messages().size(), 1u);
}

TEST(NSFParserTest, EmptyBlocksAndSeveralShaders)
{
    NSFParse parse;
    // Shader, Stage and Sampler blocks may be empty, unlike the Attributes and Pass blocks refused
    // above.
    const std::string text = "NSFShader A { } NSFShader B { \"one\" \"two\" Implementation I { Pass { Stage 0 { } "
                             "Sampler 1 { } } } }";
    EXPECT_EQ(parse.Run(text), 0) << parse.AllMessages();
    ASSERT_EQ(parse.ShaderCount(), 2u);
    EXPECT_EQ(parse.Shader(0)->GetName(), "A");
    EXPECT_EQ(parse.Shader(1)->GetName(), "B");
    // Parts of a description are joined without a separator; a blank between them has to be
    // written inside the quotes.
    EXPECT_EQ(parse.Shader(1)->GetDescription(), "onetwo");
    // Stage 0 and Sampler 1 both count, because a Sampler block fills the stage of the same
    // number.
    EXPECT_EQ(FirstPass(parse.Shader(1))->GetStageCount(), 2u);
}

TEST(NSFParserTest, LongDescriptionsGrow)
{
    // Three parts of 5000 characters must give all 15000, so neither a single string nor the
    // joined text may be cut at a fixed size.
    const std::string part(5000, 'd');
    NSFParse parse;
    EXPECT_EQ(parse.Run("NSFShader A { \"" + part + "\" \"" + part + "\" \"" + part + "\" }"), 0);
    ASSERT_NE(parse.Shader(), nullptr);
    EXPECT_EQ(parse.Shader()->GetDescription(), part + part + part);
}

TEST(NSFParserTest, ModelFieldsOfSnippets)
{
    // what labels the failure output and also picks out the cases with counted errors in the loop
    // at the end. An ASSERT inside check leaves that function only, so the remaining cases still
    // run.
    struct Case
    {
        const char* what;
        std::string text;
        std::function<void(NSFParse&)> check;
    };
    const std::vector<Case> cases = {
        {"uint range truncates", Shader("Attributes { Attrib_UInt u Artist 3 [0.9 10.7] }"),
         [](NSFParse& parse)
         {
             const NiShaderAttributeDesc* a = parse.Shader()->Attributes().GetAttributeByName("u");
             ASSERT_NE(a, nullptr);
             // The limits start at 9, which is neither expected result, so a call that leaves them
             // untouched fails. 0.9 becomes 0 and 10.7 becomes 10: the fraction is cut off, not
             // rounded.
             std::uint32_t low = 9, high = 9, value = 0;
             EXPECT_TRUE(a->ReadUnsignedInt(value));
             EXPECT_EQ(value, 3u);
             EXPECT_TRUE(a->IsRanged());
             EXPECT_TRUE(a->RangeUnsignedInt(low, high));
             EXPECT_EQ(low, 0u);
             EXPECT_EQ(high, 10u);
             EXPECT_FALSE(a->IsHidden());
         }},
        {"global float range ignored", Shader("Global_Attributes { Attrib_Float g Hidden 0.5 [0.1 0.9] }"),
         [](NSFParse& parse)
         {
             const NiShaderAttributeDesc* a = parse.Shader()->GlobalAttributes().GetAttributeByName("g");
             ASSERT_NE(a, nullptr);
             // The range of a global attribute is accepted by the grammar but not stored, so the
             // attribute reads as unranged.
             EXPECT_FALSE(a->IsRanged());
             EXPECT_TRUE(a->IsHidden());
         }},
        {"point3 without range after one with",
         Shader("Attributes { Attrib_Point3 a Artist 1.0, 2.0, 3.0 [(0.0, 0.0, 0.0) (4.0, 4.0, 4.0)] "
                "Attrib_Point3 b Artist 1.0, 2.0, 3.0 }"),
         [](NSFParse& parse)
         {
             EXPECT_TRUE(parse.Shader()->Attributes().GetAttributeByName("a")->IsRanged());
             // The range read for a must not stick to b, which has none of its own.
             EXPECT_FALSE(parse.Shader()->Attributes().GetAttributeByName("b")->IsRanged());
         }},
        {"colour with three or four values",
         Shader("Attributes { Attrib_Color c Artist 0.1, 0.2, 0.3 Attrib_Color d Artist 0.1, 0.2, 0.3, 0.4 "
                "[(0.0, 0.0, 0.0, 0.0) (1.0, 1.0, 1.0, 1.0)] }"),
         [](NSFParse& parse)
         {
             float rgba[4] = {};
             ASSERT_TRUE(parse.Shader()->Attributes().GetAttributeByName("c")->ReadColor(rgba));
             // A colour with three values gets alpha 1. The array starts at zero, so the 1 has to
             // come from ReadColor.
             EXPECT_FLOAT_EQ(rgba[3], 1.0f);
             ASSERT_TRUE(parse.Shader()->Attributes().GetAttributeByName("d")->ReadColor(rgba));
             EXPECT_FLOAT_EQ(rgba[3], 0.4f);
             EXPECT_TRUE(parse.Shader()->Attributes().GetAttributeByName("d")->IsRanged());
         }},
        {"same attribute twice is reported",
         Shader("Attributes { Attrib_Bool b Artist TRUE Attrib_Bool B Hidden FALSE }"),
         [](NSFParse& parse)
         {
             // Attribute names are compared without regard to case, so B clashes with b. The clash
             // is reported but not counted as an error, and the second attribute is not added.
             EXPECT_TRUE(parse.Said("* PARSE ERROR: test.nsf\n    AddAttribDesc_Bool at line 3\n    Desc name = B\n"));
             EXPECT_EQ(parse.Shader()->Attributes().GetAttributeCount(), 1u);
         }},
        {"texture attribute", Shader("Attributes { Attrib_Texture t Artist 3 \"maps/base.dds\" }"),
         [](NSFParse& parse)
         {
             std::uint32_t slot = 0;
             const char* file = nullptr;
             ASSERT_TRUE(parse.Shader()->Attributes().GetAttributeByName("t")->ReadTexture(slot, file));
             EXPECT_EQ(slot, 3u);
             EXPECT_STREQ(file, "maps/base.dds");
         }},
        {"stream carried into the next definition",
         Shader("PackingDef A { PD_Stream 1 PDP_Position 0 PDT_Float3 } "
                "PackingDef B { PDP_Normal 1 PDT_Float3 PDTESS_Default PDU_Normal 0 PDP_ExtraData 2 3 } "
                "Implementation I { PackingDef B }"),
         [](NSFParse& parse)
         {
             const NSBPackingDef* b = parse.Shader()->GetPackingDef("B", false);
             ASSERT_NE(b, nullptr);
             ASSERT_EQ(b->GetEntryCount(), 2u);
             // B has no PD_Stream line, so the stream 1 set inside A still applies.
             EXPECT_EQ(b->EntryAt(0).m_uiStream, 1u);
             EXPECT_EQ(b->EntryAt(0).m_uiInput, 3u);
             EXPECT_EQ(b->EntryAt(0).m_uiUsage, 3u);
             // Extra data 2 is stored as the number with the top bit set. The entry names neither
             // type nor usage, which gives 0x7FFFFFFF and 14.
             EXPECT_EQ(b->EntryAt(1).m_uiInput, 0x80000002u);
             EXPECT_EQ(b->EntryAt(1).m_uiType, 0x7FFFFFFFu);
             EXPECT_EQ(b->EntryAt(1).m_uiUsage, 14u);
             EXPECT_EQ(parse.Shader()->GetImplementationByIndex(0)->GetPackingDef(), "B");
         }},
        {"packing definition used before it is defined",
         Shader("Implementation I { PackingDef Later } PackingDef Later { PDP_Position 0 }"),
         [](NSFParse& parse)
         { EXPECT_TRUE(parse.Said("    PackingDefinition Later\n    at line 3\n    NOT FOUND!\n")); }},
        {"stream beyond the declaration's limit",
         Shader("PackingDef A { PD_Stream 64 PDP_Position 0 PD_Stream 2 PDP_Normal 1 }"),
         [](NSFParse& parse)
         {
             const NSBPackingDef* a = parse.Shader()->GetPackingDef("A", false);
             // The position entry under stream 64 is left out and the problem reported, while the
             // entry after PD_Stream 2 is stored as usual.
             ASSERT_EQ(a->GetEntryCount(), 1u);
             EXPECT_EQ(a->EntryAt(0).m_uiStream, 2u);
             EXPECT_TRUE(parse.Said("PD_STREAM 64"));
         }},
        {"implementation named twice keeps its index",
         Shader("Implementation X { } Implementation Y { } Implementation X { \"d\" } Implementation Z { }"),
         [](NSFParse& parse)
         {
             // The second X block reopens the first instead of adding another. Four blocks
             // therefore give three implementations, and Z gets index 2, not 3.
             EXPECT_EQ(parse.Shader()->GetImplementationCount(), 3u);
             EXPECT_EQ(parse.Shader()->GetImplementation("X", false, 0)->GetIndex(), 0u);
             EXPECT_EQ(parse.Shader()->GetImplementation("Y", false, 0)->GetIndex(), 1u);
             EXPECT_EQ(parse.Shader()->GetImplementation("Z", false, 0)->GetIndex(), 2u);
         }},
        {"requirements",
         Implementation("ClassName = \"Custom\" Requirements { VSVersion = v1.1 PSVersion = v2.0 "
                        "UserVersion = v0.3 Platform = DX9 | XBox | Other BonesPerPartition = 20 "
                        "BinormalTangentMethod = NBTMETHOD_NI UsesNiRenderState = TRUE SoftwareVPFallback = TRUE "
                        "Unknown = TRUE }"),
         [](NSFParse& parse)
         {
             const NSBImplementation* i = parse.Shader()->GetImplementationByIndex(0);
             const NSBHardwareRequirements* r = i->Requirements();
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(i->GetClassName(), "Custom");
             EXPECT_EQ(r->m_uiVSVersion, 0xFFFE0101u);
             EXPECT_EQ(r->m_uiPSVersion, 0xFFFF0200u);
             // The user version borrows the vertex shader prefix 0xFFFE, with v0.3 as major 0 and
             // minor 3 in the low bytes.
             EXPECT_EQ(r->m_uiUserVersion, 0xFFFE0003u);
             // DX9 alone gives 2, so the other two names contribute the 4. The unknown requirement
             // at the end of the block is passed over without a counted error.
             EXPECT_EQ(r->m_uiPlatformFlags, 6u);
             EXPECT_EQ(r->m_uiBonesPerPartition, 20u);
             EXPECT_EQ(r->m_uiBinormalTangentMethod, 0x1000u);
             EXPECT_TRUE(r->m_bUsesNiRenderState);
             EXPECT_TRUE(r->m_bSoftwareVPFallback);
             EXPECT_FALSE(r->m_bSoftwareVPRequired);
             // The shader keeps its own summary of versions and platforms. With a single
             // implementation it equals that implementation's requirements.
             EXPECT_EQ(parse.Shader()->GetMinPixelShaderVersion(), 0xFFFF0200u);
             EXPECT_EQ(parse.Shader()->GetMaxVertexShaderVersion(), 0xFFFE0101u);
             EXPECT_EQ(parse.Shader()->GetPlatformFlags(), 6u);
         }},
        {"user-defined data merged and typed",
         Shader("UserDefinedData U { Count = 3 Flag = TRUE Pair = 1.0, 2.0 Name = \"abc\" } "
                "UserDefinedData U { Nine = 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0 }"),
         [](NSFParse& parse)
         {
             EXPECT_TRUE(parse.Said("    UserDefinedDataBlock at line 3\n    Name = U\n\t ALREADY EXISTS!\n"));
             NSBUserDefinedDataSet* set = parse.Shader()->GetUserDefinedDataSet();
             ASSERT_NE(set, nullptr);
             // The second U is reported as existing, but its entry goes into the first block: four
             // entries plus one make the five checked below.
             ASSERT_EQ(set->GetBlockCount(), 1u);
             const auto& entries = set->BlockAt(0)->CommonEntries();
             ASSERT_EQ(entries.size(), 5u);
             EXPECT_EQ(entries[0]->GetFlags(), 0x30000003u);
             EXPECT_EQ(entries[1]->GetFlags(), 0x30000001u);
             EXPECT_EQ(entries[2]->GetFlags(), 0x30000005u);
             // Two floats take 2 * 4 = 8 bytes. The string counts its 3 characters without a
             // terminator, and the nine floats take 36 bytes.
             EXPECT_EQ(entries[2]->GetDataSize(), 8u);
             EXPECT_EQ(entries[3]->GetFlags(), 0x30000002u);
             EXPECT_EQ(entries[3]->GetDataSize(), 3u);
             EXPECT_EQ(entries[4]->GetFlags(), 0x30000008u);
             EXPECT_EQ(entries[4]->GetDataSize(), 36u);
         }},
        {"render states",
         Implementation("RenderStates { ZFunc = LessEqual ZEnable = TRUE AlphaRef = 128 SAVE FogStart = 0.5 "
                        "FogColor = 0xFF00FF00 CullMode = <Attr> NoSuchState = TRUE SrcBlend = Wrong "
                        "AlphaRef = 64 SAVE }"),
         [](NSFParse& parse)
         {
             const NSBStateGroup* g = parse.Shader()->GetImplementationByIndex(0)->RenderStateGroup();
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(StateOf(g, 0)->m_uiValue, 3u);
             EXPECT_EQ(StateOf(g, 73)->m_uiValue, 1u);
             // AlphaRef is set twice; the later 64 replaces the 128 and no second entry is added.
             EXPECT_EQ(StateOf(g, 4)->m_uiValue, 64u);
             EXPECT_TRUE(StateOf(g, 4)->IsSaved());
             EXPECT_FALSE(StateOf(g, 0)->IsSaved());
             // Float states are stored as the bit pattern of the float: 0.5 is 0x3F000000.
             EXPECT_EQ(StateOf(g, 29)->m_uiValue, 0x3F000000u);
             EXPECT_EQ(StateOf(g, 68)->m_uiValue, 0xFF00FF00u);
             // A value given as <Attr> stores nothing for its state.
             EXPECT_EQ(StateOf(g, 77), nullptr);
             // An unknown value is reported, yet its state is still stored with 0. An unknown
             // state, as the next check shows, is not stored at all.
             EXPECT_EQ(StateOf(g, 5)->m_uiValue, 0u);
             EXPECT_EQ(StateOf(g, 0x7FFFFFFF), nullptr);
             // Nine assignments leave six states: the second AlphaRef overwrites the first, and
             // CullMode and NoSuchState are not stored.
             EXPECT_EQ(g->GetStateCount(), 6u);
             EXPECT_TRUE(parse.Said("    InvalidRenderState (NoSuchState)\n    at line 5\n"));
             EXPECT_TRUE(parse.Said("    Invalid RenderStateValue (Wrong)\n    at line 5\n"));
         }},
        {"render states of a pass", Pass("RenderStates { ZFunc = Always }"),
         [](NSFParse& parse)
         {
             // States written inside a pass belong to that pass; the implementation does not even
             // get an empty group.
             EXPECT_EQ(parse.Shader()->GetImplementationByIndex(0)->RenderStateGroup(), nullptr);
             EXPECT_EQ(StateOf(FirstPass(parse.Shader())->RenderStateGroup(), 0)->m_uiValue, 7u);
         }},
        {"constant map entries",
         Shader("Attributes { Attrib_Point4 Tint Artist 1.0, 1.0, 1.0, 1.0 } "
                "Global_Attributes { Attrib_Matrix3 Rot Hidden 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0 } "
                "Implementation I { VS_ConstantMap { CM_Defined BoneMatrix4 10 20 30 "
                "CM_Defined WorldViewProj 0 0 CM_Defined \"Proj\" ProjVar 0 CM_Attribute Tint 4 1 0 "
                "CM_Constant Four 5 1 1.0, 2.0, 3.0, 4.0 CM_Global Rot 6 3 CM_Global Missing 9 1 } }"),
         [](NSFParse& parse)
         {
             const NSBImplementation* i = parse.Shader()->GetImplementationByIndex(0);
             const NSBConstantMap* map = i->VertexConstantMap();
             ASSERT_NE(map, nullptr);
             const auto& e = map->CommonEntries();
             // Seven lines give six entries, because CM_Global Missing names no known global
             // attribute and is left out.
             ASSERT_EQ(e.size(), 6u);
             EXPECT_STREQ(e[0]->GetKey(), "BoneMatrix4");
             EXPECT_EQ(e[0]->GetFlags(), 0x20000000u);
             EXPECT_EQ(e[0]->GetShaderRegister(), 10);
             // For bones the two numbers after the register are packed into one word, 20 in the
             // low half and 30 in the high half. At four registers per matrix, 30 matrices need
             // the 120 registers checked next.
             EXPECT_EQ(e[0]->GetExtra(), (30u << 16) | 20u);
             EXPECT_EQ(e[0]->GetRegisterCount(), 120u);
             // The implementation has no Requirements block; these values follow from the
             // BoneMatrix4 entry alone.
             EXPECT_EQ(i->Requirements()->m_uiBoneMatrixRegisters, 4u);
             EXPECT_EQ(i->Requirements()->m_uiBoneCalcMethod, 1u);
             // The quoted form names a variable instead of a register, and -1 records that there
             // is none.
             EXPECT_EQ(e[2]->GetShaderRegister(), -1);
             EXPECT_STREQ(e[2]->GetVariableName(), "ProjVar");
             // The top digit of the flags tells the source: 1 constant, 2 defined, 3 attribute, 4
             // global. For attributes and globals the low digit is the data type, such as 7 for
             // Point4 here and 8 for the Matrix3 in the last entry.
             EXPECT_EQ(e[3]->GetFlags(), 0x30000007u);
             EXPECT_EQ(e[4]->GetFlags(), 0x10000000u);
             EXPECT_EQ(e[4]->GetDataSize(), 16u);
             EXPECT_EQ(e[4]->GetDataStride(), 4u);
             EXPECT_EQ(e[5]->GetFlags(), 0x40000008u);
             EXPECT_EQ(e[5]->GetDataSize(), 36u);
         }},
        {"nested platform blocks",
         Implementation("PS_ConstantMap { { Platform = DX8 { Platform = DX9 CM_Defined Inner 0 0 } "
                        "CM_Defined After 1 0 } }"),
         [](NSFParse& parse)
         {
             const NSBConstantMap* map = parse.Shader()->GetImplementationByIndex(0)->PixelConstantMap();
             ASSERT_NE(map, nullptr);
             ASSERT_EQ(map->DX9Entries().size(), 1u);
             // While the inner block is open its platform applies instead of the outer one, so
             // Inner goes to the DX9 list and nothing reaches DX8.
             EXPECT_STREQ(map->DX9Entries()[0]->GetKey(), "Inner");
             EXPECT_EQ(map->DX8Entries().size(), 0u);
             // The inner block's end clears the flag for the outer one's rest.
             EXPECT_EQ(map->CommonEntries().size(), 1u);
             EXPECT_TRUE(parse.Said("(Syntax Error: Embedded ConstantMap Platform-block)"));
         }},
        {"operator entries",
         Shader("Attributes { Attrib_Matrix3 M Artist 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0 "
                "Attrib_UInt U Artist 2 } Implementation I { VS_ConstantMap { CM_Attribute M 0 3 0 "
                "CM_Attribute U 3 1 0 CM_Operator MU 4 3 M * U INVERSE TRANSPOSE "
                "CM_Operator Bad 8 3 M / U CM_Defined Ignored 9 0 } }"),
         [](NSFParse& parse)
         {
             const NSBConstantMap* map = parse.Shader()->GetImplementationByIndex(0)->VertexConstantMap();
             ASSERT_NE(map, nullptr);
             const auto& e = map->CommonEntries();
             // A lower bound, because this case is about MU, the third entry. What the failed Bad
             // leaves behind is not fixed here.
             ASSERT_GE(e.size(), 3u);
             EXPECT_EQ(e[2]->GetFlags(), 0x50000008u);
             // The operands are stored as positions in the map: M is entry 0 and U is entry 1,
             // shifted up by 12 bits. The bits above come from the multiplication and from INVERSE
             // and TRANSPOSE.
             EXPECT_EQ(e[2]->GetExtra(), 0u | (1u << 12) | 0x10000000u | 0x1000000u | 0x2000000u);
             EXPECT_TRUE(parse.Said("(Invalid Operator - Result was invalid)"));
             EXPECT_TRUE(parse.Said("(Syntax Error: SetupOperatorEntry!)"));
         }},
        {"programs",
         Pass("VSProgram skin.vsh main vs_1_1 PSProgram { Platform = DX9 Program = \"lit.psh\" "
              "EntryPoint = ps ShaderTarget = ps_2_0 } VSProgram { Platform = DX8 SoftwareVP = TRUE }"),
         [](NSFParse& parse)
         {
             const NSBPass* p = FirstPass(parse.Shader());
             ASSERT_NE(p, nullptr);
             // The short form fills the slot of each platform. The later VSProgram block names no
             // file, so it must leave these names alone.
             for (const std::string& file : p->VertexProgram().m_akFile)
             {
                 EXPECT_EQ(file, "skin.vsh");
             }
             EXPECT_EQ(p->VertexProgram().m_kEntryPoint, "main");
             EXPECT_EQ(p->VertexProgram().m_kTarget, "vs_1_1");
             EXPECT_EQ(p->PixelProgram().m_akFile[NSBPass::PROGRAM_DX9], "lit.psh");
             // The block form fills the slot of its own platform only, so the DX8 name stays
             // empty.
             EXPECT_EQ(p->PixelProgram().m_akFile[NSBPass::PROGRAM_DX8], "");
             EXPECT_EQ(p->PixelProgram().m_kEntryPoint, "ps");
             // SoftwareVP stands in a block for DX8 but sets a flag of the whole pass.
             EXPECT_TRUE(p->GetSoftwareVertexProcessing());
         }},
        {"two passes", Implementation("Pass { VSProgram a } Pass Second { VSProgram b }"),
         [](NSFParse& parse)
         {
             const NSBImplementation* i = parse.Shader()->GetImplementationByIndex(0);
             EXPECT_EQ(i->GetPassCount(), 2u);
         }},
        {"stages and samplers",
         Shader("Attributes { Attrib_Texture Detail Artist 5 } Implementation I { Pass { "
                "Stage 0 Base { TSS_TexCoordIndex = TCI_CameraSpaceNormal 1 TSS_ColorOp = TOP_Modulate SAVE "
                "TSS_ColorArg1 = TA_Texture | TA_Complement TSS_AlphaArg2 = TA_Diffuse TA_AlphaReplicate "
                "TSS_Texture = NTM_Decal 2 TSS_BumpEnvMat00 = 0.5 TSS_BumpEnvMat01 = <Attr> "
                "TSS_TextureTransformFlags = TTFF_Count2 TTFF_Projected TSAMP_MinFilter = TEXF_Linear } "
                "Stage 1 { TSS_TexCoordIndex = TCI_SphereMap UseMapIndex TSS_Texture = <Detail> "
                "TSS_TexTransMatrix = TTSRC_Global TT_WorldParallel GlobalMat } "
                "Sampler 2 { TSAMP_ColorSign = RGB TSAMP_AddressU = TADDR_Clamp TSAMP_AlphaKill = TAK_Enable "
                "TSAMP_BorderColor = 0x11223344 TSAMP_MaxAnisotropy = 4 TSS_Texture = NTM_Glow } "
                "Stage 16 { TSS_ColorOp = TOP_Add } } }"),
         [](NSFParse& parse)
         {
             NSBPass* p = FirstPass(parse.Shader());
             ASSERT_NE(p, nullptr);
             // Stages 0 and 1 and Sampler 2 make three. Stage 16 is reported and creates nothing.
             ASSERT_EQ(p->GetStageCount(), 3u);
             const NSBTextureStage* s0 = p->GetStage(0, false);
             EXPECT_EQ(StateOf(s0->TextureStageGroup(), 16)->m_uiValue, 0x10000001u);
             EXPECT_TRUE(StateOf(s0->TextureStageGroup(), 0)->IsSaved());
             // TA_Texture is 5 and the complement adds the top bit. The next check does the same
             // with TA_Diffuse, 1, and the bit for alpha replication.
             EXPECT_EQ(StateOf(s0->TextureStageGroup(), 2)->m_uiValue, 0x80000005u);
             EXPECT_EQ(StateOf(s0->TextureStageGroup(), 7)->m_uiValue, 0x40000001u);
             EXPECT_EQ(StateOf(s0->TextureStageGroup(), 10)->m_uiValue, 0x3F000000u);
             // As with render states, a value given as <Attr> is not stored.
             EXPECT_EQ(StateOf(s0->TextureStageGroup(), 11), nullptr);
             // Count2 is 2 and Projected adds 0x100. Requesting a transform here also turns on the
             // stage's use of a texture transformation, checked below.
             EXPECT_EQ(StateOf(s0->TextureStageGroup(), 17)->m_uiValue, 0x102u);
             EXPECT_EQ(StateOf(s0->SamplerStageGroup(), 5)->m_uiValue, 2u);
             // The decal map number 2 sits in the low bits, beside the flag for the kind of map.
             // NTM_Glow on stage 2 has no number, so its low bits stay 0.
             EXPECT_EQ(s0->GetTextureFlags(), 0x01000002u);
             EXPECT_TRUE(s0->GetUseTextureTransformation());
             const NSBTextureStage* s1 = p->GetStage(1, false);
             // UseMapIndex stands in the place of a coordinate set number, and the low bits stay
             // 0.
             EXPECT_EQ(StateOf(s1->TextureStageGroup(), 16)->m_uiValue, 0x40000000u);
             // <Detail> is resolved through the attribute of that name: the low 5 is the slot the
             // attribute was declared with.
             EXPECT_EQ(s1->GetTextureFlags(), 0x10000000u | 0x02000000u | 5u);
             EXPECT_EQ(s1->GetTextureTransformFlags(), 0x10000001u);
             EXPECT_EQ(s1->GetGlobalName(), "GlobalMat");
             const NSBTextureStage* s2 = p->GetStage(2, false);
             // RGB sets the three top bits, one for each channel.
             EXPECT_EQ(StateOf(s2->SamplerStageGroup(), 15)->m_uiValue, 0xE0000000u);
             EXPECT_EQ(StateOf(s2->SamplerStageGroup(), 0)->m_uiValue, 2u);
             EXPECT_EQ(StateOf(s2->SamplerStageGroup(), 13)->m_uiValue, 1u);
             EXPECT_EQ(StateOf(s2->SamplerStageGroup(), 3)->m_uiValue, 0x11223344u);
             EXPECT_EQ(StateOf(s2->SamplerStageGroup(), 9)->m_uiValue, 4u);
             EXPECT_EQ(s2->GetTextureFlags(), 0x00600000u);
             EXPECT_TRUE(parse.Said("    Stage 16 at line"));
         }},
        {"constant texture transform",
         Pass("Stage 0 { TSS_TexTransMatrix = TTSRC_Constant 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, "
              "0.0, 0.0, 1.0, 0.0, 0.5, 0.25, 0.0, 1.0 }"),
         [](NSFParse& parse)
         {
             const NSBTextureStage* s = FirstPass(parse.Shader())->GetStage(0, false);
             EXPECT_EQ(s->GetTextureTransformFlags(), 0x20000000u);
             // The sixteen values are kept in the order written, without transposing, so the last
             // written row starts at element 12.
             EXPECT_FLOAT_EQ(s->GetTextureTransformation()[12], 0.5f);
             EXPECT_FLOAT_EQ(s->GetTextureTransformation()[13], 0.25f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NSFParse parse;
        const std::int32_t errors = parse.Run(c.text);
        ASSERT_NE(parse.Shader(), nullptr) << parse.AllMessages();
        // These two cases hold counted errors on purpose; their totals are checked in
        // ErrorCountsOfActions. They are matched by name, so renaming a case means changing it
        // here too.
        const bool countsErrors =
            std::string(c.what) == "nested platform blocks" || std::string(c.what) == "operator entries";
        if (!countsErrors)
        {
            EXPECT_EQ(errors, 0) << parse.AllMessages();
        }
        c.check(parse);
    }
}

TEST(NSFParserTest, ErrorCountsOfActions)
{
    struct Case
    {
        std::string text;
        std::int32_t errors;
    };
    // Shared by the operator rows: a matrix, an integer and a bool as operands, and a global
    // texture for the last row. Implementation bodies are appended directly after it.
    const std::string attributes = "Attributes { Attrib_Matrix3 M Artist 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0 "
                                   "Attrib_UInt U Artist 2 Attrib_Bool B Artist TRUE } "
                                   "Global_Attributes { Attrib_Texture T Artist 0 } ";
    // The rows with two errors end in TRANSPOSE, so the parser need not read further to know the
    // operator is complete. In the row with three, no modifier follows and CM_Defined has been
    // read ahead when the entry fails: 2 + 1 = 3.
    const std::vector<Case> cases = {
        // Nested platform block: one error, parsing goes on.
        {Implementation("VS_ConstantMap { { Platform = DX9 { Platform = DX8 CM_Defined A 0 0 } } }"), 1},
        // Matrix divided: the invalid result and the failed set-up.
        {Shader(attributes + "Implementation I { VS_ConstantMap { CM_Attribute M 0 3 0 CM_Attribute U 3 1 0 "
                             "CM_Operator X 4 3 M / U TRANSPOSE } }"),
         2},
        {Shader(attributes + "Implementation I { VS_ConstantMap { CM_Attribute M 0 3 0 CM_Operator X 4 3 M * Nope "
                             "INVERSE TRANSPOSE } }"),
         2},
        {Shader(attributes + "Implementation I { VS_ConstantMap { CM_Attribute B 0 1 0 CM_Attribute U 3 1 0 "
                             "CM_Operator X 4 3 B + U TRANSPOSE } }"),
         2},
        // The token read after the failed entry is dropped with it, so the next entry misses its
        // keyword: a syntax error besides.
        {Shader(attributes + "Implementation I { VS_ConstantMap { CM_Attribute M 0 3 0 CM_Attribute U 3 1 0 "
                             "CM_Operator X 4 3 M / U CM_Defined Next 5 0 } }"),
         3},
        // A global texture cannot be a constant; a missing global is no error.
        {Shader(attributes + "Implementation I { VS_ConstantMap { CM_Global T 0 1 CM_Global None 1 1 } }"), 1},
    };
    for (const Case& c : cases)
    {
        NSFParse parse;
        EXPECT_EQ(parse.Run(c.text), c.errors) << c.text << "\n" << parse.AllMessages();
    }
}

TEST(NSFParserTest, BadInputFailsTheFileAndNothingElse)
{
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
    {
        // A fixed sequence, so a failure can be repeated. Since 7919 and 255 share no factor, the
        // bytes run through all values from 0 to 254, zero included, before they repeat.
        garbage.push_back(static_cast<char>((i * 7919) % 255));
    }
    // Here the braces have no Platform line and are wrong from the second one on. The text built
    // next consists of well-formed block openings, so it gets much deeper into the parser.
    const std::string nested = Implementation("VS_ConstantMap { " + std::string(6000, '{') + " }");
    std::string deepList;
    for (int i = 0; i < 6000; ++i)
    {
        deepList += "{ Platform = DX9 ";
    }
    const std::string deep = Implementation("VS_ConstantMap { " + deepList + " }");
    const std::vector<std::string> texts = {
        garbage,
        Shader("Attributes { Attrib_Bool b Artist TRUE } /* never closed"),
        Shader("Implementation I { \"never closed"),
        nested,
        deep,
    };
    for (const std::string& text : texts)
    {
        NSFParse parse;
        // Prints just the start of the text, as some of these run to thousands of characters.
        EXPECT_GT(parse.Run(text), 0) << text.substr(0, 80);
    }
    NSFParse parse;
    // Each level of the platform blocks is an error of its own until the stack runs out.
    EXPECT_GT(parse.Run(deep), 1);
    EXPECT_TRUE(parse.Said("(parser stack overflow)"));
    // Exactly one error, although the run before overflowed the parser's stack: neither its count
    // nor its state may carry over.
    EXPECT_EQ(parse.Run(Shader("Attributes { Attrib_Bool b Artist TRUE } /* never closed")), 1);
    EXPECT_TRUE(parse.Said("(EOF in comment)")) << parse.AllMessages();
    // Giant names and numbers are no errors: names are kept whole, numbers saturate.
    EXPECT_EQ(parse.Run("NSFShader " + std::string(100000, 'n') + " { }"), 0);
    EXPECT_EQ(parse.Shader()->GetName().size(), 100000u);
    EXPECT_EQ(parse.Run(Shader("Attributes { Attrib_UInt u Artist " + std::string(5000, '9') + " }")), 0);
    // The same context parses a good file afterwards.
    EXPECT_EQ(parse.Run(Shader("")), 0);
    // One shader after all these runs on the same object shows that the list starts afresh with
    // each of them.
    EXPECT_EQ(parse.ShaderCount(), 1u);
}

TEST(NSFParserTest, UnreadableFilesGiveMinusOne)
{
    NSFScanner scanner;
    NSFParseContext context(scanner);
    // -1 sets a file that could not be read apart from a count of errors, which is 0 for a good
    // file. Callers have to test for it before treating the result as a count.
    EXPECT_EQ(NSFParseFile(context, L""), -1);
    EXPECT_EQ(NSFParseFile(context, L"Z:\\no\\such\\folder\\file.nsf"), -1);
    EXPECT_TRUE(context.ParsedShaders().empty());
}

TEST(NSFParserTest, TwoContextsParseSideBySide)
{
    NSFParse first;
    NSFParse second;
    EXPECT_EQ(first.Run("NSFShader A { }"), 0);
    EXPECT_EQ(second.Run("NSFShader B { }"), 0);
    // A is looked at after B has been parsed, so state shared between the two contexts would show
    // up here.
    EXPECT_EQ(first.Shader()->GetName(), "A");
    EXPECT_EQ(second.Shader()->GetName(), "B");
}
