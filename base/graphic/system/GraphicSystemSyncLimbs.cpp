// Limbs (other objects' graphics hung into a graphic, LIMBIDLIST) and the temporary copies of a
// graphic's scene (TEMPORARYCOPY).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/GraphicSystemSyncVariables.h"
#include "base/utils/StringConvert.h"

#include <algorithm>
#include <vector>

using namespace graphicsync;

namespace
{
// Everything a limb's arrival may have changed is rebuilt.
constexpr std::uint32_t kEveryChange =
    GraphicObject::kUpdateTransform | GraphicObject::kUpdateDeformation | GraphicObject::kUpdateTime |
    GraphicObject::kUpdateCycle | GraphicObject::kUpdateLodRanges | GraphicObject::kUpdateTilt |
    GraphicObject::kUpdateSlot0 | GraphicObject::kUpdateSlot1 | GraphicObject::kUpdateSlot2 |
    GraphicObject::kUpdateSlot3 | GraphicObject::kUpdateEffectStates | GraphicObject::kUpdatePropertyStates;

std::vector<std::int32_t> HiddenNumbers(GameObject& limb)
{
    if (limb.HasLongList(HIDEIDLIST))
    {
        return *limb.LongListAt(HIDEIDLIST);
    }
    if (limb.HasULongList(HIDEIDLIST))
    {
        const std::vector<std::uint32_t>& ids = *limb.ULongListAt(HIDEIDLIST);
        return std::vector<std::int32_t>(ids.begin(), ids.end());
    }
    return {};
}

// The first entry of GRAPHICCAST split into folder and name; false without one.
bool FirstGraphicCast(GameObject& limb, std::wstring& folder, std::wstring& name)
{
    if (!limb.HasStringList(GRAPHICCAST) || limb.StringListAt(GRAPHICCAST)->empty())
    {
        return false;
    }
    SplitAtLastBackslash(ToWide(limb.StringListAt(GRAPHICCAST)->front()), folder, name);
    return !name.empty();
}

bool HasKey(GameObject& object, KeyId key)
{
    return object.HasBool(key) || object.HasString(key) || object.HasWString(key) || object.HasULong(key);
}
} // namespace

std::int32_t GraphicSystemImpl::AttachLimb(GraphicObject& graphic, GameObject& limb)
{
    const auto limbId = static_cast<std::int32_t>(limb.GetId());
    GraphicAttachSettings settings;
    if (limb.HasString(SOURCENODENAME))
    {
        settings.sourceNode = *limb.StringAt(SOURCENODENAME);
    }
    std::wstring folder = limb.GetFolder();
    std::wstring name = limb.GetName();
    if (HasKey(limb, PARENTGRAPHICREFERENCE))
    {
        FirstGraphicCast(limb, folder, name);
        return graphic.Attach(std::wstring(), name, folder, limbId, settings, HiddenNumbers(limb)) ? 1 : 0;
    }
    if (settings.sourceNode.empty())
    {
        return 0;
    }
    const std::wstring cast = ReadText(limb, CAST);
    if (!cast.empty())
    {
        SplitAtLastBackslash(cast, folder, name);
    }
    else
    {
        FirstGraphicCast(limb, folder, name);
    }
    if (!graphic.Attach(ReadText(limb, NORMALMAP), name, folder, limbId, settings, HiddenNumbers(limb)))
    {
        graphic.Detach(limbId);
        return -1;
    }
    return 1;
}

void GraphicSystemImpl::UpdateLimbs(GraphicObject& graphic, GameObject& object)
{
    WaitForFrame();
    if (!object.HasULongList(LIMBIDLIST))
    {
        return;
    }
    // A copy: attaching runs code that may change the object's list.
    const std::vector<std::uint32_t> limbs = *object.ULongListAt(LIMBIDLIST);
    std::vector<std::int32_t> gone;
    for (const auto& [id, attachment] : graphic.attachments)
    {
        // Variant attachments and the graphic's own temporary copy are no limbs.
        const bool limb = !attachment.variant && id != graphic.objectId;
        if (limb && std::find(limbs.begin(), limbs.end(), static_cast<std::uint32_t>(id)) == limbs.end())
        {
            gone.push_back(id);
        }
    }
    for (const std::int32_t id : gone)
    {
        RemoveOwnedLayers(graphic, static_cast<std::uint32_t>(id), nullptr);
        graphic.Detach(id);
    }
    for (const std::uint32_t limbId : limbs)
    {
        const auto registered = objects.find(limbId);
        // A list naming the object itself (a damaged save) would hang the graphic into itself.
        if (limbId == 0 || static_cast<std::int32_t>(limbId) == graphic.objectId || registered == objects.end() ||
            !registered->second.graphic || !registered->second.object ||
            graphic.attachments.count(static_cast<std::int32_t>(limbId)) != 0)
        {
            continue;
        }
        GameObject& limb = *registered->second.object;
        const std::int32_t attached = AttachLimb(graphic, limb);
        if (attached < 0)
        {
            break;
        }
        if (attached > 0)
        {
            InitTextureIndex(limb);
            // The limb's texture choice goes to its own attachment, keyed by the limb's id.
            UpdateTextureSlot(0, graphic, limb, true);
            graphic.updateFlags |= kEveryChange;
        }
    }
}

void GraphicSystemImpl::BeginTemporaryCopy(GameObject& object, GraphicObject& graphic)
{
    if (!object.TestBool(COPY))
    {
        graphic.StartMorphAnimation();
    }
    if (object.TestBool(BATCH))
    {
        // A graphic with a scene of its own cannot be drawn with its batch.
        RemoveFromBatch(graphic);
        graphic.graphicFlags &= ~GraphicObject::kGraphicBatched;
    }
}

void GraphicSystemImpl::EndTemporaryCopy(GameObject& object, GraphicObject& graphic)
{
    if (object.TestBool(MORPHANIMATION) && object.HasFloat(MAXTIME) && object.HasFloat(TIME))
    {
        *object.FloatAt(TIME) = *object.FloatAt(MAXTIME);
        graphic.updateFlags |= GraphicObject::kUpdateTime;
        graphic.Update(*object.FloatAt(TIME), nullptr, false);
    }
    if (!object.TestBool(COPY))
    {
        graphic.StopMorphAnimation();
    }
    // Only a graphic that was made batchable goes back: the copy may have begun on one that
    // batching was off for, or that cannot be batched at all.
    if (object.TestBool(BATCH) && (graphic.secondFlags & GraphicObject::kSecondBatchable) != 0)
    {
        if (AddToBatch(graphic))
        {
            graphic.graphicFlags |= GraphicObject::kGraphicBatched;
        }
        else
        {
            graphic.graphicFlags &= ~GraphicObject::kGraphicBatched;
        }
    }
}
