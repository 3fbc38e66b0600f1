// The binary shader on geometry: its programs by the stored names, its alpha property, its
// time-sync controller and its transforms.
#include "EngineTestSupport.h"
#include "GeometryTestSupport.h"
#include "NSBLayerFixture.h"
#include "TempFolder.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/renderer/shaders/NiD3DTimeSyncController.h"
#include "engine/shaderlibs/NSBShader.h"
#include "engine/shaderlibs/NiBinaryShader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Walks the geometry's linked list of controllers. The cast gives null for controllers of other
// classes, so these add nothing, and a geometry without controllers counts 0.
std::uint32_t CountTimeSync(NiGeometry& geometry)
{
    std::uint32_t count = 0;
    for (NiTimeController* controller = geometry.GetControllers(); controller; controller = controller->GetNext())
    {
        count += NiDynamicCast<NiD3DTimeSyncController>(controller) ? 1 : 0;
    }
    return count;
}
} // namespace

// Checks what a binary shader makes of its description and of the geometry it is set up on,
// without drawing. The fixture supplies one vertex and one pixel program in a temporary folder;
// each test fills an NSBShader, passes it to Build and inspects the resulting passes, properties,
// controllers or the calls logged in m_kPipeline.
class NiBinaryShaderTest : public NSBLayerTest
{
protected:
    void SetUp() override
    {
        NSBLayerTest::SetUp();
        if (!m_pkDevice)
        {
            return;
        }
        // Small but real programs: they have to compile for a pass to hold them.
        m_kFolder.Write("skin.vsh", "vs_2_0\ndcl_position v0\nmov oPos, v0\n");
        m_kFolder.Write("tint.psh", "ps_2_0\ndef c0, 1, 0.5, 0.25, 1\nmov oC0, c0\n");
        NiD3DShaderProgramFactory::Instance()->PushProgramDirectory(m_kFolder.NarrowProgramPath().c_str());
    }
    void TearDown() override
    {
        if (m_pkDevice)
        {
            // The program factory is shared by the whole process, so the directory must be dropped
            // before later tests ask it for programs.
            NiD3DShaderProgramFactory::Instance()->DropAllProgramDirectories();
        }
        NSBLayerTest::TearDown();
    }

    // Takes ownership of the shader made from implementation 0. The result can be null, so callers
    // check it before use.
    std::unique_ptr<NiD3DShader> Build(NSBShader& shader)
    {
        return std::unique_ptr<NiD3DShader>(shader.GetD3DShader(m_kServices.get(), 0));
    }

    testsupport::TempFolder m_kFolder;
};

// Each case becomes the vertex program of its own pass, so that one shader covers all four.
TEST_F(NiBinaryShaderTest, ProgramsAreFoundByFileNameAndNamedWithTheirEntryPoint)
{
    NSBShaderPtr nsb = new NSBShader;
    nsb->SetName("Programs");
    NSBImplementation* implementation = nsb->GetImplementation("I", true, 0);
    struct Case
    {
        const char* stored;
        const char* entry;
        const char* name;
    };
    // An entry point is appended to the name after "##". In the third row only the file name is
    // used for the search, since the folder holds just skin.vsh, while the program keeps the full
    // stored path as its name. A null name means that no program is expected.
    const Case cases[] = {
        {"skin", "", "skin"},
        {"skin", "main", "skin##main"},
        {"Some\\Where\\skin.vsh", "", "Some\\Where\\skin.vsh"},
        {"missing", "", nullptr},
    };
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        NSBPass* pass = implementation->GetPass(i, true);
        pass->VertexProgram().m_akFile[NSBPass::PROGRAM_DX9] = cases[i].stored;
        pass->VertexProgram().m_kEntryPoint = cases[i].entry;
        // Only pass 0 names a pixel program; the empty name in the others must leave the pointer
        // null, as checked for pass 1 below.
        pass->PixelProgram().m_akFile[NSBPass::PROGRAM_DX9] = i == 0 ? "tint" : "";
    }
    std::unique_ptr<NiD3DShader> shader = Build(*nsb);
    ASSERT_NE(nullptr, shader);
    // Succeeds although the last pass names a program that does not exist; that pass simply ends
    // up without one.
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(cases[i].stored);
        NiD3DVertexShader* program = shader->GetPass(i)->m_spVertexShader;
        if (!cases[i].name)
        {
            EXPECT_EQ(nullptr, program);
            continue;
        }
        ASSERT_NE(nullptr, program);
        EXPECT_STREQ(cases[i].name, program->ProgramName());
    }
    ASSERT_NE(nullptr, shader->GetPass(0)->m_spPixelShader);
    EXPECT_STREQ("tint", shader->GetPass(0)->m_spPixelShader->ProgramName());
    EXPECT_EQ(nullptr, shader->GetPass(1)->m_spPixelShader);
    // Both kinds of slash end a directory, and the extension is added when the name has none.
    EXPECT_EQ("skin.vsh", NiBinaryShader::ProgramFile("a/b\\skin", ".vsh"));
}

// Covers three starting points: a geometry without an alpha property, one whose property already
// blends, and one whose property has to be replaced.
TEST_F(NiBinaryShaderTest, BlendAndTestStatesGiveAnAlphaProperty)
{
    NSBShaderPtr nsb = new NSBShader;
    nsb->SetName("Alpha");
    NSBImplementation* implementation = nsb->GetImplementation("I", true, 0);
    // Blending is set on the implementation and testing on the pass, so the shader has to gather
    // both levels to find the two.
    implementation->GetRenderStateGroup()->SetState(2, 1, false);                   // ALPHABLENDENABLE
    implementation->GetPass(0, true)->GetRenderStateGroup()->SetState(3, 1, false); // ALPHATESTENABLE
    std::unique_ptr<NiD3DShader> shader = Build(*nsb);
    ASSERT_NE(nullptr, shader);

    // With no property to start from, one is made that carries both settings.
    NiPointer<NiTriShape> bare = new NiTriShape(MakeShapeData(4, false, false, 0));
    ASSERT_TRUE(shader->SetupGeometry(bare));
    auto* made = static_cast<NiAlphaProperty*>(bare->FindPropertyOfType(NiProperty::ALPHA));
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->GetAlphaBlending());
    EXPECT_TRUE(made->GetAlphaTesting());

    NiPointer<NiTriShape> blending = new NiTriShape(MakeShapeData(4, false, false, 0));
    NiPointer<NiAlphaProperty> own = new NiAlphaProperty;
    own->SetAlphaBlending(true);
    blending->AttachProperty(own);
    ASSERT_TRUE(shader->SetupGeometry(blending));
    // The same pointer comes back: a property that already blends is kept, not swapped for a new
    // one.
    EXPECT_EQ(own.Get(), blending->FindPropertyOfType(NiProperty::ALPHA));

    NiPointer<NiTriShape> opaque = new NiTriShape(MakeShapeData(4, false, false, 0));
    NiPointer<NiAlphaProperty> off = new NiAlphaProperty;
    // This property is attached with its default settings.
    opaque->AttachProperty(off);
    ASSERT_TRUE(shader->SetupGeometry(opaque));
    auto* replaced = static_cast<NiAlphaProperty*>(opaque->FindPropertyOfType(NiProperty::ALPHA));
    EXPECT_NE(off.Get(), replaced);
    // One property in the list shows that the old one was taken off, not merely joined by the new
    // one.
    EXPECT_EQ(1u, opaque->GetProperties().size());
    // A null geometry is refused with false.
    EXPECT_FALSE(shader->SetupGeometry(nullptr));
}

TEST_F(NiBinaryShaderTest, TimeConstantsKeepOneTimeSyncControllerOnTheGeometry)
{
    NSBShaderPtr nsb = new NSBShader;
    nsb->SetName("Timed");
    NSBImplementation* implementation = nsb->GetImplementation("I", true, 0);
    // A time constant in any one pass is enough; here it sits in the pixel constants of pass 0.
    implementation->GetPass(0, true)->GetPixelConstantMap()->AddEntry("Sin_Time", 0x20000000, 0, 0, 1, nullptr, 0, 0,
                                                                      nullptr, false);
    std::unique_ptr<NiD3DShader> shader = Build(*nsb);
    ASSERT_NE(nullptr, shader);
    ASSERT_NE(nullptr, shader->GetPass(0)->m_spPixelConstantMap);

    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> parent = new NiNode;
    root->AttachChild(parent);
    NiPointer<NiTriShape> shape = new NiTriShape(MakeShapeData(4, false, false, 0));
    parent->AttachChild(shape);
    ASSERT_TRUE(shader->SetupGeometry(shape));
    // Set up a second time on purpose: the controller from the first call must be found again, or
    // the count below would be 2.
    ASSERT_TRUE(shader->SetupGeometry(shape));
    EXPECT_EQ(1u, CountTimeSync(*shape));
    // The flag has to be on both ancestors as well as on the shape itself.
    for (NiAVObject* object :
         {static_cast<NiAVObject*>(shape), static_cast<NiAVObject*>(parent), static_cast<NiAVObject*>(root)})
    {
        EXPECT_TRUE(object->GetFlag(NiAVObject::SELECTIVE_UPDATE));
    }
    auto* time = NiDynamicCast<NiFloatExtraData>(shape->FindExtraData("KVX_UpdateTime"));
    ASSERT_NE(nullptr, time);
    // Calls the controller directly, without a scene update, and the time it is given appears in
    // the extra data.
    shape->GetControllers()->UpdateAtTime(2.5f);
    EXPECT_EQ(2.5f, time->GetValue());

    // A shader without time constants adds none.
    NSBShaderPtr still = new NSBShader;
    still->GetImplementation("I", true, 0)->GetPass(0, true);
    std::unique_ptr<NiD3DShader> plain(still->GetD3DShader(m_kServices.get(), 0));
    NiPointer<NiTriShape> other = new NiTriShape(MakeShapeData(4, false, false, 0));
    ASSERT_TRUE(plain->SetupGeometry(other));
    EXPECT_EQ(0u, CountTimeSync(*other));
}

// With neither vertex programs nor a partition, the only call logged is the plain model transform.
TEST_F(NiBinaryShaderTest, WithoutVertexProgramsTransformsAreTheBaseShaders)
{
    NSBShaderPtr nsb = new NSBShader;
    nsb->GetImplementation("I", true, 0)->GetPass(0, true);
    std::unique_ptr<NiD3DShader> shader = Build(*nsb);
    ASSERT_NE(nullptr, shader);
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));
    NiPointer<NiTriShape> shape = new NiTriShape(MakeShapeData(4, false, false, 0));
    // Makes the first pass current before the transforms are asked for.
    shader->FirstPass();
    // Drops what was logged so far, so that the comparison sees only the calls of
    // SetupTransformations.
    m_kServices->m_kPipeline.clear();
    shader->SetupTransformations(shape, nullptr, nullptr, nullptr, nullptr, nullptr, Transform(), BoundSphere());
    EXPECT_EQ(std::vector<std::string>{"model"}, m_kServices->m_kPipeline);
}

// Runs two passes per case and compares the logged calls in order. The bone palette is requested
// in the first pass only, while each pass keeps the world transform.
TEST_F(NiBinaryShaderTest, SkinnedTransformsAskForThePaletteLayoutOfTheShader)
{
    struct Case
    {
        const char* name;
        std::uint32_t bonesPerPartition, registers, calculation;
        // Whether the passes name a vertex program, and whether a skin partition is handed to
        // SetupTransformations.
        bool vertexProgram, partition;
        std::vector<std::string> pipeline; // first pass, then the second
    };
    // The last two numbers of a palette entry are the register count and the calculation method of
    // the row: 3 and 1 give "palette 1 3 1", 4 and 0 give "palette 1 4 0". The first row asks for
    // a palette without any vertex program, and the third asks for none because there is no
    // partition.
    const Case cases[] = {
        {"more than four bones, bone matrices", 5, 3, 1, false, true, {"palette 1 3 1", "world kept", "world kept"}},
        {"vertex program, skin matrices", 4, 4, 0, true, true, {"palette 1 4 0", "world kept", "world kept"}},
        {"vertex program, no partition", 4, 4, 1, true, false, {"world kept", "world kept"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NSBShaderPtr nsb = new NSBShader;
        NSBImplementation* implementation = nsb->GetImplementation("I", true, 0);
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            implementation->GetPass(i, true)->VertexProgram().m_akFile[NSBPass::PROGRAM_DX9] =
                c.vertexProgram ? "skin" : "";
        }
        std::unique_ptr<NiD3DShader> built = Build(*nsb);
        // The bone setters belong to NiBinaryShader, so the base pointer is cast, with a null
        // check in case another class was built.
        auto* shader = dynamic_cast<NiBinaryShader*>(built.get());
        ASSERT_NE(nullptr, shader);
        // The layout is set before Initialize and before the first pass, where the palette is
        // requested.
        shader->SetBonesPerPartition(c.bonesPerPartition);
        shader->SetBoneMatrixRegisters(c.registers);
        shader->SetBoneCalcMethod(c.calculation);
        ASSERT_TRUE(shader->Initialize(m_kServices.get()));
        NiPointer<NiTriShape> shape = new NiTriShape(MakeShapeData(4, false, false, 0));
        NiSkinPartition::Partition partition;
        partition.m_usBonesPerVertex = 2;
        m_kServices->m_kPipeline.clear();
        ASSERT_EQ(2u, shader->FirstPass());
        // FirstPass has already selected pass 0, so the body runs before advancing. AdvancePass
        // returns 0 once no pass is left, which gives two rounds here.
        do
        {
            shader->SetupTransformations(shape, nullptr, c.partition ? &partition : nullptr, nullptr, nullptr, nullptr,
                                         Transform(), BoundSphere());
        } while (shader->AdvancePass() != 0);
        EXPECT_EQ(c.pipeline, m_kServices->m_kPipeline);
    }
}

// The key range spans all finite floats, so no update time falls outside it. The rest shows how
// binding finds or makes the float that holds the time.
TEST(NiD3DTimeSyncControllerTest, KeyRangeAndBinding)
{
    NiPointer<NiD3DTimeSyncController> controller = new NiD3DTimeSyncController;
    EXPECT_EQ(-FLT_MAX, controller->GetLoKeyTime());
    EXPECT_EQ(FLT_MAX, controller->GetHiKeyTime());
    EXPECT_FALSE(controller->SavedWithTarget());

    // An existing float of that name is reused: two controllers write the same data.
    NiPointer<NiTriShape> shape = new NiTriShape(MakeShapeData(4, false, false, 0));
    // Added before any controller is bound, so that BindTarget finds it by name.
    NiPointer<NiFloatExtraData> existing = new NiFloatExtraData(7.0f);
    existing->SetName("KVX_UpdateTime");
    shape->AddExtraData(existing);
    controller->BindTarget(shape);
    NiPointer<NiD3DTimeSyncController> second = new NiD3DTimeSyncController;
    second->BindTarget(shape);
    EXPECT_EQ(existing.Get(), controller->GetUpdateTimeData());
    EXPECT_EQ(existing.Get(), second->GetUpdateTimeData());
    EXPECT_TRUE(controller->TargetIsValid(shape));
    // A node is refused as a target; a shape is accepted.
    EXPECT_FALSE(controller->TargetIsValid(NiPointer<NiNode>(new NiNode)));

    // Another class under the name stays; the controller holds its own float, which the geometry
    // refuses.
    NiPointer<NiTriShape> other = new NiTriShape(MakeShapeData(4, false, false, 0));
    NiPointer<NiIntegerExtraData> integer = new NiIntegerExtraData(3);
    integer->SetName("KVX_UpdateTime");
    other->AddExtraData(integer);
    NiPointer<NiD3DTimeSyncController> third = new NiD3DTimeSyncController;
    third->BindTarget(other);
    ASSERT_NE(nullptr, third->GetUpdateTimeData());
    EXPECT_EQ(integer.Get(), other->FindExtraData("KVX_UpdateTime"));
    // Still one entry: the integer was neither replaced nor joined by a float of the same name.
    EXPECT_EQ(1u, other->GetExtraDataSize());
}

// Equal bytes mean that the controller itself is left out of the saved scene while the float it
// added is written like any other extra data.
TEST(NiD3DTimeSyncControllerTest, ScenesAreWrittenWithoutIt)
{
    // The same geometry with the extra data put there by hand, and by a bound controller.
    NiPointer<NiTriShape> byHand = new NiTriShape(MakeShapeData(4, false, false, 0));
    // The value counts in the comparison: it has to equal what a freshly bound controller's float
    // holds before any update.
    NiPointer<NiFloatExtraData> time = new NiFloatExtraData(0.0f);
    time->SetName("KVX_UpdateTime");
    byHand->AddExtraData(time);
    NiPointer<NiTriShape> controlled = new NiTriShape(MakeShapeData(4, false, false, 0));
    NiPointer<NiD3DTimeSyncController> controller = new NiD3DTimeSyncController;
    controller->BindTarget(controlled);
    // Makes sure that a controller really is attached, since otherwise equal bytes would say
    // nothing about leaving it out.
    ASSERT_EQ(controller.Get(), controlled->GetControllers());
    EXPECT_EQ(SaveToBytes({byHand}), SaveToBytes({controlled}));
}
