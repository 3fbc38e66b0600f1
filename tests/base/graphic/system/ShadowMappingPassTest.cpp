// The shadow map's pass through the graphic system: the master camera fitted to the depth range
// the last scene update saw and given its own back, the light camera's range widened around the
// fit, the light view x projection kept, the frames the pass skips, and what the map holds.
#include "BundledShadersFixture.h"
#include "ShaderFactoryStandIn.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/renderer/textures/NiDX9TextureData.h"
#include "platform/d3d9/Formats.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
class ShadowCaster : public GraphicObject
{
public:
    ShadowCaster() : GraphicObject(L"test", L"caster") {}
    bool LoadFromEntry(GraphicDataEntry*, const std::wstring&) override { return false; }
};

class ShadowMappingPassTest : public BundledShadersTest
{
protected:
    void SetUp() override
    {
        BundledShadersTest::SetUp();
        if (!m_spRenderer)
        {
            return;
        }
        m_minNear = NiCamera::GetMinNearPlaneDistance();
        m_maxRatio = NiCamera::GetMaxFarNearRatio();
        m_detail = GRAPHICCONFIG()->shadowDetail;
        map = SHADOWMAPPING();
        ASSERT_TRUE(map->Initialize(64));
        map->active = true;
        LIGHTSYSTEM()->masterKind = kMasterLightDirectional;
        LIGHTSYSTEM()->masterDirection = NiPoint3(0.0f, 0.0f, -1.0f);
        system = GRAPHICSYSTEM();
        MakeMasterCamera();
    }
    void TearDown() override
    {
        if (m_spRenderer)
        {
            GRAPHICCONFIG()->shadowDetail = m_detail;
        }
        DeleteSingleton<ShadowMapping>();
        DeleteSingleton<GraphicSystemImpl>();
        CameraSystemImpl::DeleteInstance();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<CExteriorAreaImpl>();
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<PlantSystem>();
        DeleteSingleton<LightSystemImpl>();
        DeleteSingleton<ShaderVariantTable>();
        BundledShadersTest::TearDown();
        NiRenderer::SetCurrent(nullptr);
        if (m_minNear > 0.0f)
        {
            NiCamera::SetMinNearPlaneDistance(m_minNear);
            NiCamera::SetMaxFarNearRatio(m_maxRatio);
        }
    }

    // The master camera 500 above the ground, near 10 and far 4000.
    static void MakeMasterCamera()
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"view", L"camera", 7);
        object->AddBool("camera", true);
        object->AddVec3("translation", NiPoint3(0.0f, 0.0f, 500.0f));
        object->AddVec3("rotation", NiPoint3());
        object->AddVec3("offset", NiPoint3());
        object->AddVec3("heading", NiPoint3());
        object->AddFloat("nearplane", 10.0f);
        object->AddFloat("farplane", 4000.0f);
        object->AddFloat("zoom", 1.0f);
        ASSERT_TRUE(CAMERASYSTEM()->AddCamera(object));
        CAMERASYSTEM()->SetMaster(7);
        CAMERASYSTEM()->UpdateAll();
    }

    // A caster that the pass draws, its game object's bound around the centre.
    NiPointer<ShadowCaster> AddCaster(std::uint32_t id, const NiPoint3& centre, float radius)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"caster", L"test", id);
        object->AddBool("graphic", true);
        object->AddBool("shadow", true);
        object->hideDistance = 100000.0f;
        object->boundingCentre = centre;
        object->boundingRadius = radius;
        NiPointer<ShadowCaster> graphic = new ShadowCaster;
        graphic->objectId = id;
        graphic->shadowDistance = 100000.0f;
        graphic->root = new NiNode;
        // Fully faded in: drawn with the opaque graphics (by a started graphic system).
        graphic->systemByte = 255;
        system->initialized = true;
        system->objects[id] = GraphicSystemImpl::RegisteredGraphic{graphic.Get(), object};
        return graphic;
    }

    // The map as floats, row by row; empty when it cannot be read.
    std::vector<float> ReadMap() const
    {
        const auto* data = static_cast<const NiDX9TextureData*>(map->GetTexture()->GetRendererData());
        auto* texture = data ? static_cast<IDirect3DTexture9*>(data->Direct3DTexture()) : nullptr;
        IDirect3DSurface9* surface = nullptr;
        if (!texture || FAILED(texture->GetSurfaceLevel(0, &surface)))
        {
            return {};
        }
        const std::uint32_t size = map->GetSize();
        IDirect3DSurface9* copy = nullptr;
        std::vector<float> texels;
        if (SUCCEEDED(
                Device()->CreateOffscreenPlainSurface(size, size, D3DFMT_R16F, D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
            SUCCEEDED(Device()->GetRenderTargetData(surface, copy)))
        {
            D3DLOCKED_RECT locked;
            if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
            {
                for (std::uint32_t y = 0; y < size; ++y)
                {
                    const auto* row = reinterpret_cast<const std::uint16_t*>(
                        static_cast<const std::uint8_t*>(locked.pBits) + y * static_cast<std::uint32_t>(locked.Pitch));
                    for (std::uint32_t x = 0; x < size; ++x)
                    {
                        texels.push_back(d3d9::HalfToFloat(row[x]));
                    }
                }
                copy->UnlockRect();
            }
        }
        if (copy)
        {
            copy->Release();
        }
        surface->Release();
        return texels;
    }

    // A world point through the kept light view x projection (row vectors): x, y, z over w.
    std::array<float, 3> Project(const NiPoint3& p) const
    {
        const float in[4] = {p.x, p.y, p.z, 1.0f};
        float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int column = 0; column < 4; ++column)
        {
            for (int k = 0; k < 4; ++k)
            {
                out[column] += in[k] * map->lightViewProjection[k][column];
            }
        }
        return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    }

    // Whether this update fitted the light camera (it is put back at a mark before the call).
    bool Fitted()
    {
        const NiPoint3 mark(7.0f, 8.0f, 9.0f);
        map->lightCamera->SetTranslate(mark);
        map->lightCamera->UpdateTree(0.0f);
        map->Update();
        return map->lightCamera->GetWorldLocation() != mark;
    }

    ShadowMapping* map = nullptr;
    GraphicSystemImpl* system = nullptr;

private:
    float m_minNear = 0.0f;
    float m_maxRatio = 0.0f;
    std::uint32_t m_detail = 0;
};

TEST_F(ShadowMappingPassTest, TheMasterIsFittedToTheSeenRangeAndTheLightRangeWidenedAroundTheFit)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    GRAPHICCONFIG()->shadowDetail = 2;
    NiCamera* master = CAMERASYSTEM()->GetMasterCamera();
    ASSERT_TRUE(master);
    const Frustum own = master->GetViewFrustum();
    ASSERT_FLOAT_EQ(own.m_fFar, 4000.0f);
    // The last scene update saw 20 to 2500: the fit covers that, not the camera's 10 to 4000 (whose
    // shadow distance would end at 10 + 3000).
    system->sceneNear = 20.0f;
    system->sceneFar = 2500.0f;
    Frustum seen = own;
    seen.m_fNear = 20.0f;
    seen.m_fFar = 2500.0f;
    ApplyFrustumToCamera(seen, *master);
    map->FitLightCamera(master, GameObjectPtr());
    const Frustum fit = map->lightCamera->GetViewFrustum();
    ApplyFrustumToCamera(own, *master);

    map->Update();
    EXPECT_EQ(master->GetViewFrustum().m_fNear, own.m_fNear);
    EXPECT_EQ(master->GetViewFrustum().m_fFar, own.m_fFar);
    const Frustum light = map->lightCamera->GetViewFrustum();
    EXPECT_TRUE(light.m_bOrtho);
    EXPECT_NEAR(light.m_fFar, fit.m_fFar + 300.0f, 0.01f);
    EXPECT_NEAR(light.m_fNear, NiCamera::GetMinNearPlaneDistance(), 1e-4f);
    EXPECT_NEAR(light.m_fRight - light.m_fLeft, fit.m_fRight - fit.m_fLeft, 0.01f);
    EXPECT_FALSE(system->IsShadowPass());
    EXPECT_EQ(system->pass, RenderPass::ShadowMap);

    // The kept view x projection (row vectors) takes the middle of the light camera's depth range
    // to the middle of the map, its right edge to x = 1 and its top edge to y = 1.
    const NiCamera& camera = *map->lightCamera;
    const NiPoint3 middle =
        camera.GetWorldLocation() + camera.GetWorldDirection() * ((light.m_fNear + light.m_fFar) * 0.5f);
    const auto project = [&](const NiPoint3& p)
    {
        const float in[4] = {p.x, p.y, p.z, 1.0f};
        std::vector<float> out(4, 0.0f);
        for (int column = 0; column < 4; ++column)
        {
            for (int k = 0; k < 4; ++k)
            {
                out[column] += in[k] * map->lightViewProjection[k][column];
            }
        }
        return out;
    };
    const std::vector<float> centre = project(middle);
    EXPECT_NEAR(centre[0] / centre[3], (light.m_fRight + light.m_fLeft) / (light.m_fLeft - light.m_fRight), 1e-3f);
    EXPECT_NEAR(centre[2] / centre[3], 0.5f, 1e-3f);
    const std::vector<float> edge = project(middle + camera.GetWorldRightVector() * light.m_fRight);
    EXPECT_NEAR(edge[0] / edge[3], 1.0f, 1e-3f);
    // Direct3D's way up (the platform's flip stays below the matrices the shaders get).
    const std::vector<float> top = project(middle + camera.GetWorldUpVector() * light.m_fTop);
    EXPECT_NEAR(top[1] / top[3], 1.0f, 1e-3f);
}

TEST_F(ShadowMappingPassTest, TheLowestDetailDrawsEveryIntervalthFrame)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    GRAPHICCONFIG()->shadowDetail = 0;
    map->maxUpdateInterval = 3;
    std::vector<int> fitted;
    for (int frame = 1; frame <= 7; ++frame)
    {
        if (Fitted())
        {
            fitted.push_back(frame);
        }
    }
    EXPECT_EQ(fitted, (std::vector<int>{3, 6}));
    EXPECT_EQ(map->updateInterval, 3u);

    // Off, nothing at all.
    GRAPHICCONFIG()->shadowDetail = 2;
    map->active = false;
    EXPECT_FALSE(Fitted());
    map->active = true;
    EXPECT_TRUE(Fitted());
}
TEST_F(ShadowMappingPassTest, TheLightCameraIsFittedToTheCastersItDraws)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    GRAPHICCONFIG()->shadowDetail = 2;
    NiCamera* master = CAMERASYSTEM()->GetMasterCamera();
    ASSERT_TRUE(master);
    // One small caster where the master looks, well inside the fitted light volume.
    const NiPoint3 centre = master->GetWorldLocation() + master->GetWorldDirection() * 400.0f;
    NiPointer<ShadowCaster> graphic = AddCaster(40, centre, 5.0f);

    map->Update();
    ASSERT_NE(graphic->passBits & RenderPass::ShadowMap, 0) << "the caster is drawn in the pass";
    const NiCamera& light = *map->lightCamera;
    const float depth = (centre - light.GetWorldLocation()) * light.GetWorldDirection();
    // Fitted to the caster's far side, then widened by 300.
    EXPECT_NEAR(light.GetViewFrustum().m_fFar, depth + 5.0f + 300.0f, 0.05f);
}
TEST_F(ShadowMappingPassTest, TheMapHoldsTheCastersDepthWhereTheLightViewProjectionPutsIt)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    ASSERT_TRUE(LoadBundledShaders());
    ASSERT_TRUE(SHADERVARIANTTABLE()->Build());
    // The bundled effects hold the pass's forms of the object shaders, skinned ones included.
    for (EShader form :
         {SHADER_ShadowMapGeneration, SHADER_ShadowMapGeneration_NoTex, SHADER_ShadowMapGeneration_Special,
          SHADER_ShadowMapGenerationNBT, SHADER_ShadowMapGenerationNBT_Special, SHADER_ShadowMapGeneration_Skinning,
          SHADER_ShadowMapGeneration_SkinningSpecial, SHADER_ShadowMapGeneration_SkinningNBT,
          SHADER_ShadowMapGeneration_SkinningNBTSpecial})
    {
        EXPECT_NE(SHADERSYSTEM()->PeekShader(form), nullptr) << CShaderSystem::GetShaderName(form);
    }
    NiShader* casterForm = SHADERSYSTEM()->PeekShader(SHADER_ShadowMapGeneration);
    ASSERT_NE(casterForm, nullptr);
    GRAPHICCONFIG()->shadowDetail = 2;
    NiCamera* master = CAMERASYSTEM()->GetMasterCamera();
    ASSERT_TRUE(master);
    // A flat square where the master looks, off to one side of it so that the map's rows are not
    // symmetric about its middle (a map upside down would miss it).
    const NiPoint3 centre =
        master->GetWorldLocation() + master->GetWorldDirection() * 500.0f + master->GetWorldRightVector() * 150.0f;
    NiPointer<ShadowCaster> graphic = AddCaster(41, centre, 100.0f);
    graphic->shader = SHADER_Standard;
    NiPointer<NiTriShape> square = MakeColoredQuad(centre.x - 60.0f, centre.y - 60.0f, centre.x + 60.0f,
                                                   centre.y + 60.0f, centre.z, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    graphic->root->AttachChild(square);
    graphic->geometries.push_back(square);
    graphic->root->UpdateTree(0.0f);
    graphic->root->RefreshPropertyStates();

    map->Update();
    EXPECT_EQ(square->GetShader(), casterForm);
    const std::vector<float> texels = ReadMap();
    const std::uint32_t size = map->GetSize();
    ASSERT_EQ(texels.size(), std::size_t{size} * size);
    // Direct3D's texture rows run downward from y = 1.
    const std::array<float, 3> projected = Project(centre);
    const auto column = static_cast<std::uint32_t>((projected[0] + 1.0f) * 0.5f * static_cast<float>(size));
    const auto row = static_cast<std::uint32_t>((1.0f - projected[1]) * 0.5f * static_cast<float>(size));
    ASSERT_LT(column, size);
    ASSERT_LT(row, size);
    EXPECT_GT(projected[2], 0.0f);
    EXPECT_NEAR(texels[row * size + column], projected[2], 0.01f) << "the square's depth under it";
    // Its mirror image across the map's middle row, and the map's corner, keep the clear value.
    EXPECT_EQ(texels[(size - 1 - row) * size + column], 0.0f);
    EXPECT_EQ(texels[0], 0.0f);
}
TEST_F(ShadowMappingPassTest, CastersWhoseShadowFormIsMissingAreLeftOutAndTheFormNamedOnce)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    // A shader library with the plain shader but none of the shadow pass's forms.
    ShaderFactoryStandIn factory({"Standard"});
    ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));
    ASSERT_TRUE(SHADERVARIANTTABLE()->Build());
    GRAPHICCONFIG()->shadowDetail = 2;
    NiCamera* master = CAMERASYSTEM()->GetMasterCamera();
    ASSERT_TRUE(master);
    // Two plain casters side by side where the master looks.
    std::vector<NiPointer<ShadowCaster>> graphics;
    std::vector<NiPointer<NiTriShape>> squares;
    for (std::uint32_t id : {42u, 43u})
    {
        const NiPoint3 centre = master->GetWorldLocation() + master->GetWorldDirection() * 400.0f +
                                master->GetWorldRightVector() * (id == 42u ? -50.0f : 50.0f);
        NiPointer<ShadowCaster> graphic = AddCaster(id, centre, 30.0f);
        graphic->shader = SHADER_Standard;
        NiPointer<NiTriShape> square = MakeColoredQuad(centre.x - 20.0f, centre.y - 20.0f, centre.x + 20.0f,
                                                       centre.y + 20.0f, centre.z, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
        graphic->root->AttachChild(square);
        graphic->geometries.push_back(square);
        graphic->root->UpdateTree(0.0f);
        graphics.push_back(graphic);
        squares.push_back(square);
    }

    map->Update();
    for (std::size_t i = 0; i < graphics.size(); ++i)
    {
        ASSERT_NE(graphics[i]->passBits & RenderPass::ShadowMap, 0) << "caster " << i << " is in the pass";
        // Drawn with its own shader it would write its colour into the map as depth.
        EXPECT_EQ(squares[i]->GetShader(), nullptr);
    }
    EXPECT_EQ(system->drawnOpaque, 0u);
    std::size_t named = 0;
    for (const std::wstring& line : ShaderFactoryStandIn::s_kConsole)
    {
        named += line.find(L"Shader ShadowMapGeneration not found") != std::wstring::npos ? 1 : 0;
    }
    EXPECT_EQ(named, 1u);
    SHADERSYSTEM()->ReleaseShaders();
}
} // namespace
