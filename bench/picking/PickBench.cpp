// GraphicSystemImpl::GetFrontObject by colour with 2,000 pickable objects in view (a grid of
// squares facing the camera, each its own object with the park's picking effect), on the
// offscreen device (Mesa's software rasteriser on a machine without a GPU). Each pick reads its
// pixel back, so the time is the pick finished, not only submitted.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderHelper.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiValueExtraData.h"

#include "OffscreenRenderer.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
// Times colour picks against a full screen of small squares. LoadShaders prepares the picking
// effect in a temporary folder, a camera object is made master, and AddObject places one square
// per grid cell along the ray through that cell's centre. The timed loop then asks for the front
// object at those same centres. AddObject and the loop use the same pixel formula with the same
// 1024 x 768 size and these two constants, so they have to change together.
constexpr std::int32_t kColumns = 50;
constexpr std::int32_t kRows = 40;

// A graphic without a data entry: loading reports failure, and AddObject fills in the root node
// and the other fields by hand.
class BenchQuad : public GraphicObject
{
public:
    BenchQuad() : GraphicObject(L"bench", L"quad") {}
    bool LoadFromEntry(GraphicDataEntry*, const std::wstring&) override { return false; }
};

bool LoadShaders(const testsupport::TempFolder& folder)
{
    const std::filesystem::path bundled = std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data" / "shader";
    for (const auto& entry : std::filesystem::directory_iterator(bundled))
    {
        // copy_file fails if the target exists or the source is not a regular file, so the
        // temporary folder must start empty and the bundled folder must hold plain files.
        std::filesystem::copy_file(entry.path(), folder.Path() / entry.path().filename());
    }
    // The shader system is initialized after the helper has set it up; if that setup fails,
    // Initialize is not called and the result is false.
    return ShaderHelper::SetupShaderSystem({folder.NarrowProgramPath()}) &&
           SHADERSYSTEM()->Initialize({folder.ProgramPath()});
}

// One object of the grid cell (column, row) of a 1024 x 768 screen, at `depth` along its ray.
void AddObject(GraphicSystemImpl& system, NiCamera& camera, NiShader* shader, std::uint32_t id, std::int32_t column,
               std::int32_t row, float depth)
{
    // The centre of the cell in whole pixels, rounded down: columns 0 and 49 give x = 10 and 1013,
    // rows 0 and 39 give y = 9 and 758.
    const std::int32_t x = (column * 1024 + 512) / kColumns;
    const std::int32_t y = (row * 768 + 384) / kRows;
    NiPoint3 origin;
    NiPoint3 direction;
    camera.ScreenPointToRay(x, y, origin, direction);
    const NiPoint3 centre = origin + direction * depth;
    // Half the side grows with the depth, so the squares look equally large at any distance. Twice
    // 0.4 is 0.8 of a column: about 16 of 20.48 pixels, which also fits the row height of 19.2 and
    // leaves a gap between neighbours.
    const float half = 0.4f * depth * (camera.GetViewFrustum().m_fRight - camera.GetViewFrustum().m_fLeft) / kColumns;
    const NiPoint3 right = camera.GetWorldRightVector() * half;
    const NiPoint3 up = camera.GetWorldUpVector() * half;
    auto* positions =
        new NiPoint3[4]{centre - right - up, centre + right - up, centre + right + up, centre - right + up};
    // Both triangles are listed in both windings, so the square can be drawn whichever side is
    // culled. That makes 4 triangles, the count passed to the shape, which is handed both arrays;
    // they are not freed here.
    auto* triangles = new std::uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiPointer<NiTriShape> square = new NiTriShape(4, positions, nullptr, nullptr, nullptr, 0, 0, 4, triangles);
    square->SetShader(shader);

    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"quad", L"bench", id);
    object->AddBool("active", true);
    object->boundingCentre = centre;
    // A corner lies 1.414 * half from the centre, so 1.5 encloses the whole square.
    object->boundingRadius = half * 1.5f;
    NiPointer<BenchQuad> graphic = new BenchQuad;
    graphic->objectId = static_cast<std::int32_t>(id);
    graphic->passBits = RenderPass::Normal;
    graphic->cameraDistance = depth;
    graphic->root = new NiNode;
    // The id is the same in the extra data, the graphic, the game object and the map key, so a
    // pick can be led back to its object.
    graphic->root->AddExtraDataNamed("ID", new NiIntegerExtraData(static_cast<std::int32_t>(id)));
    graphic->root->AttachChild(square);
    // Updated after the square is attached, so that the tree's transforms and property states take
    // it in.
    graphic->root->UpdateTree(0.0f);
    graphic->root->RefreshPropertyStates();
    // Entered straight into the map, without the loading path; an id used twice would replace the
    // earlier entry.
    system.objects[id] = GraphicSystemImpl::RegisteredGraphic{graphic.Get(), object};
}

void BM_GetFrontObjectByColour(benchmark::State& state)
{
    testsupport::TempFolder work;
    SetLogFolder(work.ProgramPath() + L"\\");
    ERROR()->consoleEnabled = false;
    const char* reason = "";
    {
        NiDX9RendererPtr renderer = bench::CreateOffscreenRenderer(reason);
        if (!renderer)
        {
            state.SkipWithError(reason);
            return;
        }
        NiRenderer::SetCurrent(renderer);
        testsupport::TempFolder shaders;
        // A failed load leaves the shader null, which is tested together with the camera below.
        NiShader* shader = LoadShaders(shaders) ? SHADERSYSTEM()->PeekShader(SHADER_UnskinnedPicking_NoTex) : nullptr;
        GameObjectPtr view;
        GAMEOBJECTMANAGER()->CreateObject(view, L"view", L"camera", 1);
        view->AddBool("camera", true);
        view->AddVec3("translation", NiPoint3(0.0f, 0.0f, 500.0f));
        view->AddFloat("nearplane", 1.0f);
        view->AddFloat("farplane", 4000.0f);
        view->AddFloat("zoom", 1.0f);
        CAMERASYSTEM()->AddCamera(view);
        // The master is chosen by the id the view object was created with. The squares start at
        // 100 and so do not clash with it.
        CAMERASYSTEM()->SetMaster(1);
        // The camera has to be up to date before AddObject shoots rays through it.
        CAMERASYSTEM()->UpdateAll();
        NiCamera* camera = CAMERASYSTEM()->GetMasterCamera();
        if (!shader || !camera)
        {
            state.SkipWithError("no picking effect or no camera");
        }
        else
        {
            GraphicSystemImpl* system = GRAPHICSYSTEM();
            system->drawGround = false;
            system->colorPicking = true;
            system->colorPicker = new ColorPicker(renderer, false);
            std::uint32_t id = 100;
            for (std::int32_t row = 0; row < kRows; ++row)
            {
                for (std::int32_t column = 0; column < kColumns; ++column)
                {
                    // Depths run from 300 to 330 in steps of 5, between the near and far planes;
                    // column 10 gives 300 + 5 * 3 = 315.
                    AddObject(*system, *camera, shader, id++, column, row, 300.0f + 5.0f * (column % 7));
                }
            }
            std::int64_t found = 0;
            std::int32_t pick = 0;
            for (auto _ : state)
            {
                // A different cell's centre each time.
                const std::int32_t cell = (pick++ * 37) % (kColumns * kRows);
                NiPoint3 point;
                // 37 shares no factor with 2,000, so all cells are visited before one repeats.
                // Pick 100 gives 3700 % 2000 = 1700, which is column 0, row 34, pixel (10, 662).
                const std::int32_t x = ((cell % kColumns) * 1024 + 512) / kColumns;
                const std::int32_t y = ((cell / kColumns) * 768 + 384) / kRows;
                found += system->GetFrontObject(point, x, y, false) != 0 ? 1 : 0;
            }
            // Averaged over the iterations, so 1 means that each pick hit something; which object
            // it was is not compared.
            state.counters["found"] =
                benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
            state.counters["objects"] = static_cast<double>(system->GetObjectCount());
        }
        // Reached after a skip for a missing effect or camera as well. Shaders and singletons go
        // while the renderer is still current and held by its pointer.
        SHADERSYSTEM()->ReleaseShaders();
        DestroySingletons();
        NiRenderer::SetCurrent(nullptr);
    }
}
// Wall time is reported because waiting for the device or work on other threads would not show in
// this thread's CPU time.
BENCHMARK(BM_GetFrontObjectByColour)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
