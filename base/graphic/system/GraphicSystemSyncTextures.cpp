// The textures a graphic takes from its game object: the chosen entries of the texture lists with
// their normal-map and dynamic companions, and the texture layers of LAYERIDLIST.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/GraphicSystemSyncVariables.h"
#include "base/utils/StringConvert.h"
#include "engine/main/geometry/NiGeometry.h"

#include <algorithm>
#include <vector>

using namespace graphicsync;

namespace
{
constexpr std::int32_t kBaseSlot = 0;
constexpr std::int32_t kNormalSlot = 1;
constexpr std::int32_t kFurSlot = 2;
constexpr std::int32_t kDynamicSlot = 3;

// Companion names may point at nothing, so they are looked up before use; an empty name counts as
// absent and never reaches the lookup.
bool HasTexture(const std::wstring& name, const std::wstring& folder)
{
    return !name.empty() && GRAPHICDATA()->FindTextureEntry(name, folder) != nullptr;
}

// The index the graphic chose last for the slot; for a copy the copy's own, -1 when none.
std::int32_t RememberedIndex(const GraphicObject& graphic, std::int32_t slot, std::int32_t copyId)
{
    if (copyId == 0)
    {
        return graphic.textureSlots.numbers[slot];
    }
    const auto copy = graphic.attachments.find(copyId);
    return copy == graphic.attachments.end() ? GraphicObjectTextureSlots::kUnset
                                             : copy->second.textureSlots.numbers[slot];
}

// The first geometry of a limb's subtree, which its layers go on.
NiGeometry* LimbGeometry(const GraphicObject& graphic, std::int32_t limbId)
{
    const auto limb = graphic.attachments.find(limbId);
    if (limb == graphic.attachments.end() || !limb->second.node)
    {
        return nullptr;
    }
    // The attached node may itself be geometry; otherwise the first one CollectVisibleGeometry
    // gathers is taken, and a subtree that yields none gives null.
    if (auto* geometry = NiDynamicCast<NiGeometry>(limb->second.node.Get()))
    {
        return geometry;
    }
    std::vector<NiGeometry*> found;
    GraphicObject::CollectVisibleGeometry(limb->second.node, found);
    return found.empty() ? nullptr : found.front();
}
} // namespace

// Applies the object's chosen base or fur texture to the graphic itself or, with forCopy, to the
// attachment keyed by the object's id. UpdateLimbs calls it right after AttachLimb succeeds. Work
// is done only when the index differs from the remembered one.
void GraphicSystemImpl::UpdateTextureSlot(std::int32_t slot, GraphicObject& graphic, GameObject& object, bool forCopy)
{
    if (slot != kBaseSlot && slot != kFurSlot)
    {
        return;
    }
    const KeyId indexKey = slot == kBaseSlot ? TEXTUREINDEX : FURTEXTUREINDEX;
    const KeyId listKey = slot == kBaseSlot ? TEXTURELIST : FURTEXTURELIST;
    std::int32_t index = 0;
    if (!ReadInt(object, indexKey, index))
    {
        return;
    }
    const auto copyId = forCopy ? static_cast<std::int32_t>(object.GetId()) : 0;
    // Only the index is compared: a changed list or NORMALMAP under the same index is not picked
    // up here. For a copy that is not attached the remembered value is kUnset.
    if (index == RememberedIndex(graphic, slot, copyId))
    {
        return;
    }
    std::wstring name;
    std::wstring folder = graphic.folder;
    const std::vector<std::string>* list = object.HasStringList(listKey) ? object.StringListAt(listKey) : nullptr;
    // Past the list's end the last entry is taken; an empty list (a damaged level or save) has
    // none, and the slot stays empty.
    if (index >= 0 && list && !list->empty())
    {
        // With three entries, index 1 takes entry 1 and index 7 takes min(7, 2) = 2, the last. An
        // entry without a backslash keeps the graphic's own folder.
        const std::size_t entry = std::min(static_cast<std::size_t>(index), list->size() - 1);
        SplitAtLastBackslash(ToWide((*list)[entry]), folder, name);
    }
    const std::wstring defaultTexture = ReadText(object, DEFAULTTEXTURE);
    const bool isDefault = slot == kBaseSlot && !name.empty() && name == defaultTexture;
    graphic.SetTexture(slot, name, folder, copyId, isDefault, index);
    if (slot != kBaseSlot || index < 0 || name.empty())
    {
        return;
    }

    std::wstring normalFolder = graphic.folder;
    std::wstring normalName;
    // An explicit NORMALMAP wins even when its texture is not found; the suffix rules below are
    // then not tried.
    if (object.HasString(NORMALMAP) || object.HasWString(NORMALMAP))
    {
        SplitAtLastBackslash(ReadText(object, NORMALMAP), normalFolder, normalName);
    }
    else if (HasTexture(name + L"_n", folder))
    {
        normalFolder = folder;
        normalName = name + L"_n";
    }
    else
    {
        // Last resort: a map named after the default texture, or after the object when there is no
        // default. The default "skin\lion" gives lion_n in folder skin.
        const std::wstring base = defaultTexture.empty() ? object.GetName() : defaultTexture;
        SplitAtLastBackslash(base + L"_n", normalFolder, normalName);
    }
    if (HasTexture(normalName, normalFolder))
    {
        graphic.SetTexture(kNormalSlot, normalName, normalFolder, copyId, false, index);
    }

    std::wstring dynamicFolder = graphic.folder;
    std::wstring dynamicName;
    if (object.HasString(DYNAMICTEXTURE) || object.HasWString(DYNAMICTEXTURE))
    {
        SplitAtLastBackslash(ReadText(object, DYNAMICTEXTURE), dynamicFolder, dynamicName);
    }
    else if (HasTexture(name + L"_dyn", graphic.folder))
    {
        // Unlike the normal map, this name is looked up in the graphic's own folder, not in the
        // one the list entry named.
        dynamicName = name + L"_dyn";
    }
    if (HasTexture(dynamicName, dynamicFolder))
    {
        graphic.SetTexture(kDynamicSlot, dynamicName, dynamicFolder, copyId, false, index);
    }
}

// Takes off the layers recorded for one owner (0 for the graphic itself, otherwise a limb's id)
// unless keep lists them; a null keep removes them all. For a limb, call it before Detach, as
// UpdateLimbs does: the geometry is found through the attachment.
void GraphicSystemImpl::RemoveOwnedLayers(GraphicObject& graphic, std::uint32_t owner,
                                          const std::vector<std::uint32_t>* keep)
{
    auto& owners = graphic.sync.layerOwners;
    NiGeometry* geometry = owner == 0 ? nullptr : LimbGeometry(graphic, static_cast<std::int32_t>(owner));
    for (auto entry = owners.begin(); entry != owners.end();)
    {
        const bool kept = keep && std::find(keep->begin(), keep->end(), entry->first) != keep->end();
        if (entry->second != owner || kept)
        {
            ++entry;
            continue;
        }
        graphic.RemoveTextureReplacement(entry->first, geometry);
        entry = owners.erase(entry);
    }
}

// Brings one owner's layers in line with its LAYERIDLIST: layers gone from the list come off
// first, then new ones are added. A missing list changes nothing, whereas an empty one removes the
// owner's layers.
void GraphicSystemImpl::UpdateTextureLayers(GraphicObject& graphic, GameObject& layerOwner, std::int32_t limbId)
{
    if (!layerOwner.HasULongList(LAYERIDLIST))
    {
        return;
    }
    NiGeometry* geometry = nullptr;
    if (limbId != 0)
    {
        geometry = LimbGeometry(graphic, limbId);
        if (!geometry)
        {
            return;
        }
    }
    else if (!graphic.root)
    {
        return;
    }
    const auto owner = static_cast<std::uint32_t>(limbId);
    // A copy: adding a layer may run code that changes the owner's list.
    const std::vector<std::uint32_t> layers = *layerOwner.ULongListAt(LAYERIDLIST);
    RemoveOwnedLayers(graphic, owner, &layers);
    for (const std::uint32_t layerId : layers)
    {
        GameObjectPtr layer;
        // A layer already on the graphic is not added twice, whichever owner put it there. An id
        // whose object is not found stays in the list and is tried again on the next call.
        if (layerId == 0 || graphic.HasTextureReplacement(layerId) || !GAMEOBJECTMANAGER()->GetObject(layerId, layer) ||
            !layer)
        {
            continue;
        }
        std::wstring folder = layer->GetFolder();
        std::wstring name = layer->GetName();
        const std::wstring textureLayer = ReadText(*layer, TEXTURELAYER);
        if (!textureLayer.empty())
        {
            SplitAtLastBackslash(textureLayer, folder, name);
        }
        const std::uint32_t setIndex = layer->HasULong(TEXTURESETINDEX) ? *layer->ULongAt(TEXTURESETINDEX) : 0;
        // The layer's texture goes into the shader map of its texture set.
        if (graphic.AddTextureReplacement(layerId, name, folder, static_cast<std::int32_t>(setIndex), 0, geometry))
        {
            // RemoveOwnedLayers goes by this record alone; a layer added without it would not be
            // taken off there.
            graphic.sync.layerOwners.emplace_back(layerId, owner);
            continue;
        }
        // Refused (its set index is out of range): the layer leaves the list, so it is not tried
        // again every frame.
        std::erase(*layerOwner.ULongListAt(LAYERIDLIST), layerId);
    }
}
