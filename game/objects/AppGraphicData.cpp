/*
 * Adjusts freshly loaded graphic data through two callbacks that Install registers, one for actor
 * entries and one for scene entries. For an actor, the root node name is chosen, path
 * interpolators are prepared for the jump and the enter and leave codes, and the "ride" nodes are
 * culled. For a scene, the material of the first object in the stream gets a white ambient colour.
 * The callbacks are bound to this singleton, so it has to exist for as long as they can be called.
 */
#include "game/objects/AppGraphicData.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/data/GraphicDataStream.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"

#include <cstring>
#include <vector>

namespace
{
using EntryCallback = MethodCallback1Param<AppGraphicData, void, GraphicDataEntry* const>;

// The jump, then the enter and leave animations of mounts and vehicles.
constexpr int kJump = 404;
constexpr int kFirstEnterLeave = 450;
constexpr int kLastEnterLeave = 489;

// An object without a name matches nothing. The comparison is exact and case-sensitive, so "Ride"
// is not "ride".
bool HasName(const NiAVObject* object, const char* name)
{
    const char* own = object->GetName();
    return own && std::strcmp(own, name) == 0;
}

// Every "ride" node is hidden; nothing below a hidden one is visited.
void CullRideNodes(NiAVObject* root)
{
    // An explicit stack replaces recursion. The root is pushed unchecked and must not be null,
    // which PrepareAnimations ensures.
    std::vector<NiAVObject*> open{root};
    while (!open.empty())
    {
        NiAVObject* object = open.back();
        open.pop_back();
        if (HasName(object, "ride"))
        {
            object->SetAppCulled(true);
            continue;
        }
        if (const NiNode* node = NiDynamicCast<NiNode>(object))
        {
            for (std::uint32_t i = 0; i < node->GetChildCount(); ++i)
            {
                // Child slots of a node can be empty, so null children are skipped and never reach
                // the stack.
                if (NiAVObject* child = node->GetAt(i))
                {
                    open.push_back(child);
                }
            }
        }
    }
}
} // namespace

AppGraphicData* APPGRAPHICDATA()
{
    return AccessSingleton<AppGraphicData>();
}

AppGraphicData::~AppGraphicData()
{
    ReleaseSingleton(this);
}

void AppGraphicData::Install(GraphicData& graphicData)
{
    graphicData.SetKindCallback(kGraphicDataActor,
                                NewCallback<EntryCallback>(this, &AppGraphicData::PrepareAnimations));
    graphicData.SetKindCallback(kGraphicDataScene,
                                NewCallback<EntryCallback>(this, &AppGraphicData::ResetAmbientColour));
}

// Tries "base", then "root", and falls back to "Root" without checking that such a node exists.
void AppGraphicData::PrepareAnimations(GraphicDataEntry* const entry)
{
    NiAVObject* root = entry ? entry->GetSceneRoot() : nullptr;
    if (!root)
    {
        return;
    }
    // The root the enter and leave animations play relative to.
    const char* rootName = root->FindObjectByName("base") ? "base" : root->FindObjectByName("root") ? "root" : "Root";
    // Visits 404, skips 405 to 449, then visits 450 to 489, which makes 41 codes.
    for (int code = kJump; code <= kLastEnterLeave; ++code)
    {
        if (code != kJump && code < kFirstEnterLeave)
        {
            continue;
        }
        // Set before the interpolator is created, since the animations play relative to this node.
        entry->rootNodeName = rootName;
        // A code without a sequence has nothing to prepare.
        entry->CreatePathInterpolator(code);
    }
    CullRideNodes(root);
}

void AppGraphicData::ResetAmbientColour(GraphicDataEntry* const entry)
{
    if (!entry || !entry->stream || entry->stream->GetObjectCount() == 0)
    {
        return;
    }
    NiAVObject* top = NiDynamicCast<NiAVObject>(entry->stream->GetObjectAt(0));
    if (!top)
    {
        return;
    }
    // The lookup asks for the MATERIAL type, which justifies the static cast; an object without a
    // material is left unchanged.
    if (auto* material = static_cast<NiMaterialProperty*>(top->FindPropertyOfType(NiProperty::MATERIAL)))
    {
        material->SetAmbientColor(NiColor(1.0f, 1.0f, 1.0f));
    }
}
