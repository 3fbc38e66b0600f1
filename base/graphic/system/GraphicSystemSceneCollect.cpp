// One object of the scene walk: judged, synchronised and listed for drawing, then the limbs' and
// its own children, which follow their parent into the pass.
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/data/GraphicDataKind.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/ObjectIconFields.h"
#include "base/utils/LogFormat.h"
#include "engine/main/scene/NiCamera.h"

#include <algorithm>

namespace
{
bool IconsEnabled()
{
    return GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::Icons);
}
} // namespace

// Each walk has its own number, and a graphic counts as met when its collectWalk equals it. That
// way no marks need clearing between walks, except when the counter wraps.
void GraphicSystemImpl::StartCollectWalk()
{
    ++m_collectWalk;
    if (m_collectWalk == 0)
    {
        // After 2^32 walks a graphic's old mark could match again: start over from 1.
        for (auto& entry : objects)
        {
            if (entry.second.graphic)
            {
                entry.second.graphic->collectWalk = 0;
            }
        }
        // Not 0, because the marks have just been set to 0 and every graphic would look as if it
        // had been met.
        m_collectWalk = 1;
    }
}

// Marks the graphic for this walk and returns false if it already carries the mark. An object
// without a graphic has nothing to mark, but it cannot cause a loop: CollectObject returns before
// it reaches that object's children.
bool GraphicSystemImpl::EnterWalk(GameObject& object, GraphicObject* graphic)
{
    if (!graphic)
    {
        return true;
    }
    if (graphic->collectWalk == m_collectWalk)
    {
        // A damaged save can list an object among its own descendants: the walk would never end.
        if (m_reportedCycles.insert(object.GetId()).second)
        {
            // The insert succeeds only for an ID that is not in the set yet, which keeps a cycle
            // from filling the log in every frame.
            LogConsoleFormat(LOGSOURCE(), L"(#/#) met twice in one scene walk (a cycle in its child lists?): skipped",
                             object.GetFolder(), object.GetName());
        }
        return false;
    }
    graphic->collectWalk = m_collectWalk;
    return true;
}

// Visits one object and then, depth first, what hangs below it. forced makes an object synchronise
// even when it is not visible itself, which children of a seen parent need, but it does not put
// the object on the draw list.
void GraphicSystemImpl::CollectObject(NiCamera* camera, GameObject* object, GraphicObject* graphic,
                                      GraphicObject* parent, bool forced, float time, NiCamera* secondCamera)
{
    if (!object || !camera)
    {
        return;
    }
    if (!parent && !m_inSceneWalk)
    {
        // A caller outside the scene update (the pick pass) walks one object's tree at a time.
        StartCollectWalk();
    }
    if (!EnterWalk(*object, graphic))
    {
        return;
    }
    bool inFrustum = false;
    const bool visible = IsVisible(camera, *object, graphic, inFrustum, forced, secondCamera);
    const bool normalPass = (pass & RenderPass::Normal) != 0;
    if (forced || visible)
    {
        if (!graphic)
        {
            // The object is not drawn in this visit; its new graphic can take part from a later
            // one.
            CreateGraphicOf(GameObjectPtr(object));
            return;
        }
        // Comes before the children are visited, because their own synchronisation is handed this
        // graphic as the parent.
        SyncGraphic(parent, time, graphic, object, secondCamera ? secondCamera : camera, false, false);
        if (normalPass && !picking)
        {
            // The dot product gives the depth of the bounding centre along the view direction. A
            // depth of 50 with a radius of 8 stretches the scene range to take in 42 to 58.
            // Picking is left out so that it does not disturb the range.
            const float centre = (object->boundingCentre - camera->GetWorldLocation()) * camera->GetWorldDirection();
            sceneNear = std::min(sceneNear, centre - object->boundingRadius);
            sceneFar = std::max(sceneFar, centre + object->boundingRadius);
        }
        const bool batched = (graphic->graphicFlags & GraphicObject::kGraphicBatched) != 0;
        // With batching on, a batched graphic is left to its batch and not listed singly. The
        // exceptions are debugDraw and, in the normal pass, a focus object whose graphic is marked
        // alwaysDrawn.
        if (visible && (debugDraw || batchingMethod == 0 || !batched ||
                        (normalPass && focusObjects.count(object->GetId()) != 0 && graphic->alwaysDrawn)))
        {
            opaqueList.Add({graphic, object, IconKindOf(*object), IconSpriteOf(*object)});
        }
    }
    if (!graphic)
    {
        return;
    }
    // Asks for inFrustum and not for visible, so an icon does not depend on the object itself
    // being judged visible.
    if (normalPass && inFrustum && IconsEnabled() && IconKindOf(*object) != 0)
    {
        float overlay = object->HasFloat(INDICATIONOVERLAYAMOUNT) ? *object->FloatAt(INDICATIONOVERLAYAMOUNT) : 0.0f;
        // Kept within 0 to 1: -0.5 gives 0 and 1.7 gives 1. A NaN fails the comparison and gives 0
        // as well.
        overlay = overlay > 0.0f ? std::min(overlay, 1.0f) : 0.0f;
        iconList.Add(
            {graphic, object, IconKindOf(*object), IconSpriteOf(*object), SecondIconSpriteOf(*object), overlay});
    }
    CollectLimbs(camera, *object, *graphic, time, secondCamera);
    CollectChildren(camera, *object, *graphic, time, secondCamera);
    if (visible && object->HasULongList(LAYERIDLIST))
    {
        // The 0 marks the object's own layers; CollectLimbs passes the limb's ID in the same
        // place.
        UpdateTextureLayers(*graphic, *object, 0);
    }
}

// The limbs themselves are not collected, only their children and texture layers. A limb that is
// not registered or has no graphic is passed over together with its children.
void GraphicSystemImpl::CollectLimbs(NiCamera* camera, GameObject& object, GraphicObject& graphic, float time,
                                     NiCamera* secondCamera)
{
    if (!object.HasULongList(LIMBIDLIST))
    {
        return;
    }
    const auto passBit = static_cast<std::uint8_t>(pass & 0xF);
    // The lists may change while children are synchronised: walk a copy.
    const std::vector<std::uint32_t> limbIds = *object.ULongListAt(LIMBIDLIST);
    for (const std::uint32_t limbId : limbIds)
    {
        const auto limb = objects.find(limbId);
        if (limb == objects.end() || !limb->second.graphic || !limb->second.object)
        {
            continue;
        }
        GameObject& limbObject = *limb->second.object;
        GraphicObject& limbGraphic = *limb->second.graphic;
        if (limbObject.HasULongList(CHILDIDLIST))
        {
            const std::vector<std::uint32_t> childIds = *limbObject.ULongListAt(CHILDIDLIST);
            for (const std::uint32_t childId : childIds)
            {
                const auto child = objects.find(childId);
                if (child == objects.end() || !child->second.object)
                {
                    continue;
                }
                // The limb's graphic is the parent, but forced comes from the owner's pass bit. A
                // child without a graphic is let through here, so that CollectObject can create
                // one.
                CollectObject(camera, child->second.object.Get(), child->second.graphic, &limbGraphic,
                              (graphic.passBits & passBit) != 0, time, secondCamera);
            }
        }
        if (limbObject.HasULongList(LAYERIDLIST))
        {
            UpdateTextureLayers(graphic, limbObject, static_cast<std::int32_t>(limbId));
        }
    }
}

// Gives each child its pass bit from the parent and then visits it. Children without a graphic are
// skipped, unlike those of limbs.
void GraphicSystemImpl::CollectChildren(NiCamera* camera, GameObject& object, GraphicObject& graphic, float time,
                                        NiCamera* secondCamera)
{
    if (!object.HasULongList(CHILDIDLIST))
    {
        return;
    }
    const auto passBit = static_cast<std::uint8_t>(pass & 0xF);
    const bool parentSeen = (graphic.passBits & passBit) != 0;
    const std::vector<std::uint32_t> childIds = *object.ULongListAt(CHILDIDLIST);
    for (const std::uint32_t childId : childIds)
    {
        const auto child = objects.find(childId);
        if (child == objects.end() || !child->second.object || !child->second.graphic)
        {
            continue;
        }
        GameObject& childObject = *child->second.object;
        GraphicObject& childGraphic = *child->second.graphic;
        // Tested before the pass bit is written. EnterWalk is called here only for its report,
        // since its answer is already known.
        if (childGraphic.collectWalk == m_collectWalk)
        {
            // Met already (a cycle): its pass bit stays what its own visit made it.
            EnterWalk(childObject, &childGraphic);
            continue;
        }
        const bool caster = (childGraphic.graphicFlags & GraphicObject::kGraphicShadowCaster) != 0;
        // In the shadow-map pass a child that casts no shadow loses the bit even under a seen
        // parent. This runs before the filter below, so children that are filtered out get their
        // bit settled too.
        if (parentSeen && !((pass & RenderPass::ShadowMap) != 0 && !caster))
        {
            childGraphic.passBits |= passBit;
        }
        else
        {
            childGraphic.passBits &= static_cast<std::uint8_t>(~passBit);
        }
        if (!(debugDraw || childObject.TestBool(GRAPHIC)) || childObject.TestBool(MIRROROBJECT) ||
            ((pass & RenderPass::WaterReflection) != 0 && childObject.TestBool(NOREFLECTION)))
        {
            continue;
        }
        if (graphic.entryKind == kGraphicDataActor && childGraphic.entryKind == kGraphicDataActor &&
            childObject.TestBool(SYNCWITHPARENT))
        {
            auto* parentActor = dynamic_cast<GraphicObjectKFM*>(&graphic);
            auto* childActor = dynamic_cast<GraphicObjectKFM*>(&childGraphic);
            // SYNCWITHPARENT works as a single request: it is cleared once SyncSequenceTime
            // returns true, and until then each visit tries again.
            if (parentActor && childActor && parentActor->SyncSequenceTime(*childActor))
            {
                *childObject.BoolAt(SYNCWITHPARENT) = false;
            }
        }
        // forced follows the parent's bit, not the child's, so a child that casts no shadow is
        // still synchronised under a seen parent.
        CollectObject(camera, &childObject, &childGraphic, &graphic, (graphic.passBits & passBit) != 0, time,
                      secondCamera);
    }
}
