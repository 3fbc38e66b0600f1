// The wooden fence's models: a post with a pointed cap, rails between posts and a gate of two
// swinging leaves.
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiRotKey.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/ParkModels.h"
#include "tools/scenegen/ParkPalette.h"
#include "tools/scenegen/SceneParts.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr float kWoodGateHalfWidth = 100.0f;
constexpr float kWoodGateHeight = 200.0f;
constexpr float kWoodGateLeaf = 98.0f;
constexpr float kWoodGateOpenAngle = 1.5707964f;

GeneratedScene WoodFencePost(const char* name, float half, float height)
{
    MeshBuilder post;
    const float capStart = height - half * 1.5f;
    AddPaintedBox(post, NiPoint3(-half, -half, 0.0f), NiPoint3(half, half, capStart), Paint::Wood);
    AddPaintedFrustum(post, 0.0f, 0.0f, capStart, height, half, half, 0.0f, 0.0f, Paint::DarkWood);
    return PaintedScene("fence", name, post, half, half, height);
}

// The leaf turns about the upright from shut (time 0) to open (time 1) and stays there.
NiTransformController* WoodGateLeafSwing(float openAngle)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(ROTCONTENT, LINKEY);
    NiPointer<NiTransformData> data = new NiTransformData;
    if (row)
    {
        NiAnimKey* keys = row->m_pfnCreateArray(2);
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            auto* key = static_cast<NiRotKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
            key->m_fTime = static_cast<float>(i);
            key->m_kQuat.FromAngleAxis(openAngle * static_cast<float>(i), NiPoint3(0.0f, 0.0f, 1.0f));
        }
        if (row->m_pfnFillDerived)
        {
            row->m_pfnFillDerived(keys, 2, row->m_ucKeySize);
        }
        data->PutRotationKeys(keys, 2, LINKEY);
    }
    auto* controller = new NiTransformController;
    controller->SetInterpolator(new NiTransformInterpolator(data));
    controller->SetCycleType(NiTimeController::CLAMP);
    controller->SetKeyTimes(0.0f, 1.0f);
    return controller;
}

// One leaf in its hinge node's space, running from the hinge along `direction` (+1 or -1 on x):
// two stiles, three rails and a brace-like middle board.
NiNode* WoodGateLeaf(const char* nodeName, const char* shapeName, float hingeX, float direction, float openAngle)
{
    MeshBuilder leaf;
    const auto span = [direction](float from, float to, const NiPoint3& low, const NiPoint3& high)
    {
        const float a = direction * from;
        const float b = direction * to;
        return std::pair<NiPoint3, NiPoint3>(NiPoint3(std::min(a, b), low.y, low.z),
                                             NiPoint3(std::max(a, b), high.y, high.z));
    };
    const auto add = [&leaf](const std::pair<NiPoint3, NiPoint3>& box, Paint paint)
    { AddPaintedBox(leaf, box.first, box.second, paint); };
    add(span(0.0f, 10.0f, NiPoint3(0, -5, 10), NiPoint3(0, 5, 190)), Paint::DarkWood);
    add(span(kWoodGateLeaf - 10.0f, kWoodGateLeaf, NiPoint3(0, -5, 10), NiPoint3(0, 5, 180)), Paint::DarkWood);
    for (const float z : {30.0f, 95.0f, 160.0f})
    {
        add(span(10.0f, kWoodGateLeaf - 10.0f, NiPoint3(0, -4, z), NiPoint3(0, 4, z + 15.0f)), Paint::Wood);
    }
    add(span(40.0f, 52.0f, NiPoint3(0, -3, 45), NiPoint3(0, 3, 160)), Paint::Wood);

    auto* node = new NiNode;
    node->SetName(nodeName);
    node->SetTranslate(NiPoint3(hingeX, 0.0f, 0.0f));
    NiTriShape* shape = leaf.Build(shapeName);
    shape->AttachProperty(MakeBaseTexture(kParkPaintPicture));
    node->AttachChild(shape);
    WoodGateLeafSwing(openAngle)->BindTarget(node);
    return node;
}

GeneratedScene WoodFenceGate()
{
    GeneratedScene scene{"fence", "woodfence_gate", new NiNode, {}};
    scene.m_spRoot->SetName("woodfence_gate");
    scene.m_spRoot->AttachProperty(MakeMaterial());
    // Both leaves swing towards +y, the left one about its hinge at -x, the right one at +x.
    scene.m_spRoot->AttachChild(WoodGateLeaf("leftleaf", "leftboards", -kWoodGateHalfWidth, 1.0f, kWoodGateOpenAngle));
    scene.m_spRoot->AttachChild(
        WoodGateLeaf("rightleaf", "rightboards", kWoodGateHalfWidth, -1.0f, -kWoodGateOpenAngle));
    AddModelCollisionBox(scene.m_spRoot, kWoodGateHalfWidth, 10.0f, kWoodGateHeight);
    scene.m_kTextures.push_back({kParkPaintPicture, MakeParkPalette()});
    return scene;
}

// Three rails whose vertices all lie at the piece's two ends, x = -1 and x = +1: the game
// stretches the piece between its posts. Across and upwards it keeps its size (12 thick, the
// top rail's top at 180, within the type's 20 and 200).
GeneratedScene WoodFenceRails()
{
    MeshBuilder rails;
    for (const float z : {40.0f, 100.0f, 160.0f})
    {
        AddPaintedBox(rails, NiPoint3(-1.0f, -6.0f, z), NiPoint3(1.0f, 6.0f, z + 20.0f), Paint::Wood);
    }
    return PaintedScene("fence", "woodfence_f", rails, 1.0f, 10.0f, 200.0f);
}
} // namespace

void AddWoodFenceScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(WoodFencePost("woodfence_j", 10.0f, 220.0f));
    scenes.push_back(WoodFencePost("woodfenceend_j", 12.0f, 240.0f));
    scenes.push_back(WoodFenceRails());
    scenes.push_back(WoodFenceGate());
}
