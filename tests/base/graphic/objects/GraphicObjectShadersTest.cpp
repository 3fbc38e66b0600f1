// Shaders of graphic objects: the object's shader attached at load, the columns of the
// shader-variant table selected for the object and its attachments, and the plain form a colour
// pick leaves behind.
#include "GraphicObjectFixture.h"
#include "ShaderFactoryStandIn.h"

#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiGeometry.h"

namespace
{
class GraphicObjectShadersTest : public GraphicObjectFixture
{
protected:
    void SetUp() override
    {
        GraphicObjectFixture::SetUp();
        SHADERVARIANTTABLE()->Build();
    }
    void TearDown() override
    {
        DeleteSingleton<ShaderVariantTable>();
        GraphicObjectFixture::TearDown();
    }
    static std::string Name(std::int32_t shader) { return CShaderSystem::GetShaderName(static_cast<EShader>(shader)); }
    static EShader Form(std::int32_t shader, std::int32_t column)
    {
        return SHADERVARIANTTABLE()->Lookup(static_cast<EShader>(shader), column);
    }
};
} // namespace

TEST_F(GraphicObjectShadersTest, LoadAttachesTheObjectsShaderToEveryGeometry)
{
    ShaderFactoryStandIn factory({"Standard", "StandardNBT"});
    ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));
    NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
    object->shader = SHADER_Standard;
    ASSERT_TRUE(object->Load(L""));
    EXPECT_EQ(object->attachedShader, SHADER_Standard);
    EXPECT_EQ(object->renderKey.keyShader, SHADER_Standard);
    for (const char* part : {"body:3", "glass", "wing:x"})
    {
        EXPECT_EQ(object->Geometry(part)->GetShader(), factory.Shader("Standard")) << part;
    }

    NiPointer<SceneTestObject> plain = LoadedThing();
    EXPECT_EQ(plain->attachedShader, 0);
    EXPECT_EQ(plain->Geometry("body:3")->GetShader(), nullptr) << "shader 0 attaches nothing";
}

TEST_F(GraphicObjectShadersTest, ShaderColumnsSwitchTheObjectAndItsAttachments)
{
    const EShader lod = Form(SHADER_StandardNBT, SHADERVARIANT_LoD);
    const EShader reduced = Form(SHADER_StandardNBT, SHADERVARIANT_Reduced);
    const EShader furLod = Form(SHADER_FurSkinning, SHADERVARIANT_LoD);
    ASSERT_NE(lod, SHADER_None);
    ASSERT_NE(reduced, SHADER_None);
    ASSERT_NE(furLod, SHADER_None);
    // The reduced form of the object's shader is missing from the factory.
    ShaderFactoryStandIn factory({Name(SHADER_StandardNBT), Name(lod), Name(SHADER_FurSkinning), Name(furLod)});
    ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));

    NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
    object->shader = SHADER_StandardNBT;
    ASSERT_TRUE(object->Load(L""));
    ASSERT_TRUE(object->Attach(L"", L"hat", L"extra", 1, GraphicAttachSettings{"hat"}, {}));
    Attachment& hat = object->attachments.at(1);
    hat.baseShader = SHADER_FurSkinning;
    hat.shader = SHADER_FurSkinning;
    NiGeometry* body = object->Geometry("body:3");
    NiGeometry* brim = object->Geometry("hat:1");

    object->objectFlags |= GraphicObject::kObjectNormalMapShader;
    object->SelectShaderVariant(SHADERSYSTEM(), SHADERVARIANT_LoD, false);
    EXPECT_EQ(object->objectFlags & GraphicObject::kObjectNormalMapShader, 0u);
    EXPECT_EQ(object->attachedShader, lod);
    EXPECT_EQ(body->GetShader(), factory.Shader(Name(lod)));
    EXPECT_EQ(hat.shader, furLod);
    EXPECT_EQ(brim->GetShader(), factory.Shader(Name(furLod)));

    object->SelectShaderVariant(SHADERSYSTEM(), SHADERVARIANT_Reduced, false);
    EXPECT_EQ(object->attachedShader, lod) << "a missing form leaves everything as it was";
    EXPECT_EQ(body->GetShader(), factory.Shader(Name(lod)));
    EXPECT_EQ(hat.shader, furLod);

    object->SelectShaderVariant(SHADERSYSTEM(), SHADERVARIANT_Plain, true);
    EXPECT_EQ(object->attachedShader, SHADER_StandardNBT);
    EXPECT_EQ(hat.shader, SHADER_FurSkinning) << "fur attachments follow a fur-only selection";

    hat.baseShader = SHADER_Standard;
    hat.shader = SHADER_Standard;
    object->SelectShaderVariant(SHADERSYSTEM(), SHADERVARIANT_LoD, true);
    EXPECT_EQ(hat.shader, SHADER_Standard) << "other attachments keep theirs";
}

// A graphic drawn for the colour pick goes back to its plain form: left on the pick form, the
// scene's draw (which switches back only from the shadow map's forms) showed it in its flat pick
// colour, near black, as it did every fence part the pointer had passed over while dragging.
TEST_F(GraphicObjectShadersTest, AColourPickLeavesTheObjectOnItsPlainShader)
{
    const EShader pick = Form(SHADER_Standard, SHADERVARIANT_Picking);
    ASSERT_NE(pick, SHADER_None);
    ShaderFactoryStandIn factory({"Standard", Name(pick)});
    ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));
    NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
    object->shader = SHADER_Standard;
    ASSERT_TRUE(object->Load(L""));
    ASSERT_EQ(object->attachedShader, SHADER_Standard);

    object->RenderPick(SHADERSYSTEM(), nullptr, nullptr, NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(object->attachedShader, SHADER_Standard);
    EXPECT_EQ(object->Geometry("body:3")->GetShader(), factory.Shader("Standard"));
}
