#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiUVController.h"
#include "tools/scenegen/ControllerScenes.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneParts.h"

#include <cmath>

namespace
{
constexpr float HalfSize = 3.0f;
constexpr float DriftSeconds = 8.0f;

// Blue with lighter wave crests that repeat across the picture.
RgbaImage MakeRipples()
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float wave = std::sin(6.2831853f * (static_cast<float>(x) + 0.5f * static_cast<float>(y)) / 16.0f);
            const auto light = static_cast<std::uint8_t>(40.0f + 30.0f * (wave + 1.0f));
            image.Set(x, y, Rgba8{static_cast<std::uint8_t>(light / 2), light, 200, 255});
        }
    }
    return image;
}

// An offset rising linearly by `distance` over one drift.
void PutDrift(NiUVData& data, NiUVData::Channel channel, float distance)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, LINKEY);
    NiAnimKey* keys = row->m_pfnCreateArray(2);
    auto* last = static_cast<NiFloatKey*>(NiAnimKey::At(keys, 1, row->m_ucKeySize));
    last->m_fTime = DriftSeconds;
    last->m_fValue = distance;
    data.PutKeys(channel, keys, 2, LINKEY);
}
} // namespace

GeneratedScene BuildScrollWaterScene()
{
    GeneratedScene scene{"special", "scroll_water", new NiNode, {}};
    scene.m_spRoot->SetName("scroll_water");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    // A flat pool a little above the ground, the picture repeated three times across.
    MeshBuilder mesh;
    const NiPoint3 corners[4] = {{-HalfSize, -HalfSize, 0.05f},
                                 {HalfSize, -HalfSize, 0.05f},
                                 {HalfSize, HalfSize, 0.05f},
                                 {-HalfSize, HalfSize, 0.05f}};
    const TexCoord uvs[4] = {{0.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 0.0f}, {0.0f, 0.0f}};
    mesh.AddQuad(corners, uvs);
    NiTriShape* water = mesh.Build("water");
    water->AttachProperty(MakeBaseTexture("water_ripples.tga"));
    scene.m_spRoot->AttachChild(water);

    // A whole picture along U and half of one along V per drift; both wrap, so the loop's jump
    // back to 0 is invisible.
    NiPointer<NiUVData> data = new NiUVData;
    PutDrift(*data, NiUVData::U_OFFSET, 1.0f);
    PutDrift(*data, NiUVData::V_OFFSET, 0.5f);
    auto* scroll = new NiUVController;
    scroll->SetData(data);
    scroll->SetCycleType(NiTimeController::LOOP);
    scroll->BindTarget(water);

    scene.m_kTextures.push_back({"water_ripples.tga", MakeRipples()});
    return scene;
}
