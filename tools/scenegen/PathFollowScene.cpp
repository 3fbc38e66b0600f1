#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/LookAtRotation.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiLookAtController.h"
#include "engine/animation/NiPathController.h"
#include "engine/animation/NiPosKey.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"

#include <cmath>

namespace
{
constexpr float Radius = 6.0f;
constexpr float Height = 1.0f;
constexpr std::uint32_t PathKeys = 9; // eight points around, and the first again to close the ring
constexpr float LapSeconds = 8.0f;

// Yellow and black stripes, easy to follow with the eye.
RgbaImage MakeMarker()
{
    constexpr std::uint32_t Size = 32;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const bool stripe = ((x + y) / 8) % 2 == 0;
            image.Set(x, y, stripe ? Rgba8{230, 190, 40, 255} : Rgba8{30, 30, 30, 255});
        }
    }
    return image;
}

NiTriShape* MakeBlock(const char* name, const NiPoint3& half)
{
    MeshBuilder mesh;
    mesh.AddBox(-half, half, 1.0f);
    NiTriShape* shape = mesh.Build(name);
    shape->AttachProperty(MakeBaseTexture("path_marker.tga"));
    return shape;
}

// A ring of Bezier keys whose key times are the fractions of the lap. Each key's tangents run
// along the circle, as long as the arc of one segment, so the curve stays on the circle to a
// fraction of a percent and turns smoothly through the closing key too.
NiPosData* MakeRing()
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, BEZKEY);
    NiAnimKey* keys = row->m_pfnCreateArray(PathKeys);
    const float segmentAngle = 6.2831853f / static_cast<float>(PathKeys - 1);
    for (std::uint32_t i = 0; i < PathKeys; ++i)
    {
        auto* key = static_cast<NiBezPosKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        const float fraction = static_cast<float>(i) / static_cast<float>(PathKeys - 1);
        const float angle = 6.2831853f * fraction;
        key->m_fTime = fraction;
        key->m_kValue = NiPoint3(Radius * std::cos(angle), Radius * std::sin(angle), Height);
        key->m_kInTangent = NiPoint3(-std::sin(angle), std::cos(angle), 0.0f) * (Radius * segmentAngle);
        key->m_kOutTangent = key->m_kInTangent;
    }
    row->m_pfnFillDerived(keys, PathKeys, row->m_ucKeySize);
    auto* data = new NiPosData;
    data->PutKeys(keys, PathKeys, BEZKEY);
    return data;
}

// One lap per LapSeconds: the fraction rises linearly from 0 to 1.
NiFloatData* MakeLapPercent()
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, LINKEY);
    NiAnimKey* keys = row->m_pfnCreateArray(2);
    auto* last = static_cast<NiFloatKey*>(NiAnimKey::At(keys, 1, row->m_ucKeySize));
    last->m_fTime = LapSeconds;
    last->m_fValue = 1.0f;
    auto* data = new NiFloatData;
    data->PutKeys(keys, 2, LINKEY);
    return data;
}
} // namespace

GeneratedScene BuildPathFollowScene()
{
    GeneratedScene scene{"special", "path_follow", new NiNode, {}};
    scene.m_spRoot->SetName("path_follow");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    // The rider goes round the closed ring at constant speed, nose first, leaning into the turn.
    NiTriShape* rider = MakeBlock("rider", NiPoint3(0.6f, 0.25f, 0.3f));
    scene.m_spRoot->AttachChild(rider);
    auto* path = new NiPathController;
    path->Path().SetPathData(MakeRing());
    path->Path().SetPercentData(MakeLapPercent());
    path->Path().SetFlags(PathCurve::PATH_CONSTANT_SPEED | PathCurve::PATH_FOLLOW | PathCurve::PATH_BANK);
    path->Path().SetMaxBankAngle(0.35f);
    path->Path().BuildLengthTable();
    path->SetCycleType(NiTimeController::LOOP);
    path->SetKeyTimes(0.0f, LapSeconds);
    path->BindTarget(rider);

    // The watcher stands in the middle and turns its X axis towards the rider.
    NiTriShape* watcher = MakeBlock("watcher", NiPoint3(0.5f, 0.2f, 0.5f));
    watcher->SetTranslate(NiPoint3(0.0f, 0.0f, Height));
    scene.m_spRoot->AttachChild(watcher);
    auto* lookAt = new NiLookAtController;
    lookAt->SetLookAtFlags(LookAtFlags::Make(0, true));
    lookAt->SetLookAt(rider);
    lookAt->BindTarget(watcher);

    scene.m_kTextures.push_back({"path_marker.tga", MakeMarker()});
    return scene;
}
