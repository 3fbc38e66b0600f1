// The per-object textures of a graphic object: texture slots applied in the next Update, the
// textures of the model's companions (normal, height and dynamic maps) that choose its shader,
// texture replacements in shader maps and the tint colours.
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <algorithm>

namespace
{
// Shader maps the slots and variants use.
constexpr std::uint32_t kNormalMap = 0;
// Texture slot 2, the fur map, and the height maps of ApplyTextureVariants both go into this map.
constexpr std::uint32_t kHeightMap = 1;
constexpr std::uint32_t kPlaceholderMapA = 2;
constexpr std::uint32_t kPlaceholderMapB = 3;
// The highest shader-map slot a texture replacement may name.
constexpr std::int32_t kMaxShaderMapSlot = 255;

// The graphic data's shared textures: 1 transparent black, 2 opaque white, 3 opaque black, 4 the
// flat normal map.
NiTexture* Placeholder(std::uint32_t index)
{
    return GRAPHICDATA()->GetTexturingProperty(index);
}

// Shaders that SetTexture keeps when texture slot 3 is chosen; for the others it asks
// DynamicTextureShader for a variant.
bool IsDynamicTextureShader(std::int32_t shader)
{
    return shader == 10 || shader == 19 || shader == 21 || (shader >= 27 && shader <= 31) || shader == 122 ||
           shader == 125 || shader == 133 || shader == 134;
}

// A shader without a counterpart here comes back unchanged. SetTexture relies on that: it compares
// the result with the old shader to learn whether anything was replaced.
std::int32_t NormalMappedShader(std::int32_t shader)
{
    switch (shader)
    {
    case SHADER_LitSkinning:
        return SHADER_LitSkinningNBT;
    case SHADER_UnlitSkinning:
        return SHADER_UnlitSkinningNBT;
    case SHADER_Standard:
        return SHADER_StandardNBT;
    default:
        return shader;
    }
}

std::int32_t DynamicTextureShader(std::int32_t shader)
{
    return ShaderVariantTable::GetSpecialVariant(static_cast<EShader>(shader));
}

// The base map's texture of an object's texturing property; null without property or map.
NiTexture* BaseTextureOf(const NiAVObject* object, bool& hasProperty)
{
    auto* texturing = static_cast<NiTexturingProperty*>(object->FindPropertyOfType(NiProperty::TEXTURING));
    // Reported apart from the result, because a property without a base map also gives null.
    // GetBaseTexture needs the difference: it looks at a head's children when the head has no
    // property, not when its property has no map.
    hasProperty = texturing != nullptr;
    if (!texturing || !texturing->GetBaseMap())
    {
        return nullptr;
    }
    return texturing->GetBaseMap()->m_spTexture;
}

// The ground texture graphic objects blend in (shader map 6): the texture of the snow surface
// when the graphic data has it loaded; graphic objects take no use of it themselves.
NiTexture* GroundTexture()
{
    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    const std::wstring surfaceName = surfaces->GetSurfaceName(surfaces->snowSurface);
    if (surfaceName.empty())
    {
        return nullptr;
    }
    GraphicDataEntry* entry = GRAPHICDATA()->FindTextureEntry(surfaceName, surfaces->GetGraphicFolder());
    return entry && entry->useCount != 0 ? static_cast<NiTexture*>(entry->texture) : nullptr;
}

// A new choice for a slot. The choice it replaces is released once the new one is applied; while
// an earlier release is still pending, the replaced choice was never applied and holds nothing,
// so the earlier release stays (overwriting it would keep that texture until the object unloads).
void ChooseSlotTexture(TextureSlot& record, const std::wstring& textureName, const std::wstring& textureFolder)
{
    // With A applied, choosing B and then C before the slot is applied leaves A pending and C as
    // the name; B was not loaded for this slot and needs no release. From an empty record the
    // pending name stays empty, so there is nothing to release.
    if (record.pendingName.empty())
    {
        record.pendingName = std::move(record.name);
        record.pendingFolder = std::move(record.folder);
    }
    record.name = textureName;
    record.folder = textureFolder;
}

// The lower-cased file title of a texture's file name; empty when it has none.
std::wstring TextureFileTitle(const NiTexture* texture)
{
    // A texture that is no NiSourceTexture, or has a null or empty file name, gives an empty
    // title. ApplyTextureVariants then skips the geometry, as companion names are built from the
    // title.
    const auto* source = NiDynamicCast<NiSourceTexture>(texture);
    if (!source || !source->GetFileName() || !*source->GetFileName())
    {
        return {};
    }
    std::wstring title;
    GetFileTitle(title, StringToWString(source->GetFileName()), true);
    return title;
}
} // namespace

// Finds a texture and loads it if nobody uses it yet. The object counts a use of its own just when
// it did the loading, and notes that use in extraResources; a texture already in use is returned
// without one. Null means there is no entry or the load failed.
NiTexture* GraphicObject::GetTexture(const std::wstring& textureName, const std::wstring& textureFolder)
{
    GraphicData* graphicData = GRAPHICDATA();
    GraphicDataEntry* entry = graphicData->FindTextureEntry(textureName, textureFolder);
    if (!entry)
    {
        return nullptr;
    }
    if (entry->useCount != 0)
    {
        return entry->texture;
    }
    if (!graphicData->LoadResource(textureName, textureFolder, true))
    {
        return nullptr;
    }
    // One record stands for one load. ReleaseTexture looks for it and gives back nothing without
    // it, so a load left out here would not be undone there.
    extraResources.emplace_back(textureName, textureFolder);
    entry = graphicData->FindTextureEntry(textureName, textureFolder);
    return entry ? static_cast<NiTexture*>(entry->texture) : nullptr;
}

// Gives back a use that GetTexture took. A texture GetTexture found already in use has no record
// here, so the call leaves it alone, and uses counted by other holders are not touched. Name and
// folder must both match.
void GraphicObject::ReleaseTexture(const std::wstring& textureName, const std::wstring& textureFolder)
{
    const auto found =
        std::find(extraResources.begin(), extraResources.end(), std::make_pair(textureName, textureFolder));
    if (found != extraResources.end())
    {
        GRAPHICDATA()->UnloadResource(textureName, textureFolder, true);
        extraResources.erase(found);
    }
}

// Without a node the search starts in the scene of the object's graphic data entry, at the object
// named "hd", and then goes to visible geometry. With a node it goes straight to the visible
// geometry below that node. The first geometry with a base texture ends the search, and null is
// returned if there is none.
NiTexturePtr GraphicObject::GetBaseTexture(NiAVObject* node)
{
    NiTexturePtr result;
    NiAVObject* contentRoot = nullptr;
    if (!node)
    {
        GraphicDataEntry* entry = GRAPHICDATA()->FindEntry(name, folder);
        contentRoot = entry ? entry->GetSceneRoot() : nullptr;
        NiAVObject* head = contentRoot ? contentRoot->FindObjectByName("hd") : nullptr;
        if (head)
        {
            bool hasProperty = false;
            result = BaseTextureOf(head, hasProperty);
            const auto* headNode = NiDynamicCast<NiNode>(head);
            if (!hasProperty && entry->kind == kGraphicDataActor && headNode)
            {
                // There is no break, so the last child with a texturing property decides. If that
                // property has no base map the result is null again, and the visible geometry is
                // searched next.
                for (std::uint32_t index = 0; index < headNode->GetArrayCount(); ++index)
                {
                    NiAVObject* child = headNode->GetAt(index);
                    bool childHasProperty = false;
                    NiTexture* texture = child ? BaseTextureOf(child, childHasProperty) : nullptr;
                    if (childHasProperty)
                    {
                        result = texture;
                    }
                }
            }
        }
    }
    if (!result)
    {
        std::vector<NiGeometry*> visible;
        CollectVisibleGeometry(node ? node : contentRoot, visible);
        for (NiGeometry* geometry : visible)
        {
            bool hasProperty = false;
            if (NiTexture* texture = BaseTextureOf(geometry, hasProperty))
            {
                result = texture;
                break;
            }
        }
    }
    return result;
}

// A null node stands for the object itself and reaches the geometries in its list; a node narrows
// the change to its own subtree. The shader map id is 0 in both cases.
void GraphicObject::PutTextureOnTarget(NiAVObject* node, NiTexture* texture, bool asShaderMap, std::uint32_t mapIndex)
{
    if (node)
    {
        SetTextureOnSubtree(node, texture, asShaderMap, 0, mapIndex);
    }
    else
    {
        ApplyTextureToGeometry(texture, asShaderMap, 0, mapIndex);
    }
}

void GraphicObject::ApplyTextureToGeometry(NiTexture* texture, bool asShaderMap, std::uint32_t shaderMapId,
                                           std::uint32_t mapIndex)
{
    for (NiGeometry* geometry : geometries)
    {
        SetTextureOnSubtree(geometry, texture, asShaderMap, shaderMapId, mapIndex);
    }
}

// Brings a target in line with a slot's record. Number -1 puts a default back, a number below -1
// changes nothing, and a number from 0 up applies the named texture. The replaced texture is
// released last, after the new one has been put on the target.
void GraphicObject::ApplyTextureSlot(std::int32_t slot, GraphicObjectTextureSlots& slots, NiAVObject* node)
{
    if (!IsTextureSlot(slot))
    {
        return;
    }
    TextureSlot& record = slots.slots[slot];
    const std::int32_t number = slots.numbers[slot];
    if (number == GraphicObjectTextureSlots::kUnset)
    {
        switch (slot)
        {
        case 0:
            if (slots.savedBaseTexture)
            {
                PutTextureOnTarget(node, slots.savedBaseTexture, false, 0);
            }
            break;
        case 2:
            // The default fur map is found by name: a graphic "bear" looks for "bear_f" in its own
            // folder. Without such a texture the map keeps what it has.
            if (NiTexture* fur = GetTexture(name + L"_f", folder))
            {
                PutTextureOnTarget(node, fur, true, kHeightMap);
            }
            break;
        case 3:
        {
            // The base texture saved at the first change goes before the graphic's own "_dyn"
            // texture, which is looked up just when none was saved.
            NiTexture* dynamic = slots.savedBaseTexture ? static_cast<NiTexture*>(slots.savedBaseTexture)
                                                        : GetTexture(name + L"_dyn", folder);
            if (dynamic)
            {
                PutTextureOnTarget(node, dynamic, true, kDynamicMap);
            }
            break;
        }
        default:
            break;
        }
    }
    else if (number < GraphicObjectTextureSlots::kUnset)
    {
        // Leaves before the release step, so a pending choice stays pending until the slot gets a
        // number of -1 or more.
        return;
    }
    else if (!record.name.empty())
    {
        NiTexture* texture = GetTexture(record.name, record.folder);
        // Saved before the new texture is put on the target. With a node, slot 0 would otherwise
        // read back its own replacement as the base texture. A saved texture is not overwritten by
        // later changes.
        if (!slots.savedBaseTexture)
        {
            slots.savedBaseTexture = GetBaseTexture(node);
            if (slot == 1 && slots.savedBaseTexture)
            {
                // For the normal map slot the saved texture is exchanged for the one of the same
                // file title in that slot's folder. Without a title nothing is saved, and the next
                // change tries again.
                const std::wstring title = TextureFileTitle(slots.savedBaseTexture);
                slots.savedBaseTexture = title.empty() ? nullptr : GetTexture(title, slots.slots[1].folder);
            }
        }
        if (!texture)
        {
            // A texture that can't be had is replaced by a neutral one: opaque white for the base
            // slot, the flat normal map for slot 1, opaque black for the fur and dynamic slots.
            texture = Placeholder(slot == 0 ? 2 : (slot == 1 ? 4 : 3));
        }
        // Indexed by slot. The first 0 is not the normal map: slot 0 is passed with asShaderMap
        // false and goes to the base map.
        static constexpr std::uint32_t kSlotMaps[GraphicObjectTextureSlots::kSlotCount] = {0, kNormalMap, kHeightMap,
                                                                                           kDynamicMap};
        PutTextureOnTarget(node, texture, slot != 0, kSlotMaps[slot]);
    }
    // A pending choice equal to the applied one is the texture just applied: it stays held.
    if (!record.pendingName.empty() && (record.pendingName != record.name || record.pendingFolder != record.folder))
    {
        ReleaseTexture(record.pendingName, record.pendingFolder);
    }
    // Cleared whether the texture was released or kept. While a name stands here ChooseSlotTexture
    // does not record the next texture it replaces, so that one would not be released.
    if (!record.pendingName.empty())
    {
        record.pendingName.clear();
        record.pendingFolder.clear();
    }
}

// Records a choice and marks what depends on it; loading is left to ApplyTextureSlot. Attachment
// id 0 means the object itself, and an id that is not attached is ignored. The number alone tells
// choices apart: a call with the slot's present number returns early even if the names differ.
void GraphicObject::SetTexture(std::int32_t slot, const std::wstring& textureName, const std::wstring& textureFolder,
                               std::int32_t attachmentId, bool isDefault, std::int32_t number)
{
    if (!IsTextureSlot(slot))
    {
        // The slot comes from game data; four-element arrays must not be written past.
        LogDebugFormat(LOGSOURCE(), L"texture slot # of graphic #/# refused: slots are 0 to 3", slot, folder, name);
        return;
    }
    const bool normalMapping = (objectFlags & kObjectNormalMapping) != 0;
    if (attachmentId != 0)
    {
        const auto found = attachments.find(attachmentId);
        if (found == attachments.end())
        {
            return;
        }
        Attachment& attachment = found->second;
        GraphicObjectTextureSlots& slots = attachment.textureSlots;
        if (slots.numbers[slot] == number)
        {
            return;
        }
        slots.numbers[slot] = number;
        ChooseSlotTexture(slots.slots[slot], textureName, textureFolder);
        attachment.texturesDirty = true;
        attachmentTexturesDirty = true;
        // Fur shaders and shaders that are normal-mapped already keep their number; the others are
        // looked up in NormalMappedShader.
        if (slot == 1 && normalMapping && !IsNormalMappedShader(attachment.baseShader) &&
            !ShaderVariantTable::IsFurShader(static_cast<EShader>(attachment.baseShader)))
        {
            attachment.baseShader = NormalMappedShader(attachment.baseShader);
            objectFlags |= kObjectNormalMapShader;
        }
        return;
    }
    if (textureSlots.numbers[slot] == number)
    {
        return;
    }
    textureSlots.numbers[slot] = number;
    ChooseSlotTexture(textureSlots.slots[slot], textureName, textureFolder);
    // Collects the parts of the render key to rebuild, so that one BuildRenderKey at the end
    // covers them. A changed shader is marked with kRenderKeyColours, the part SetColour rebuilds
    // too.
    std::uint32_t parts = kRenderKeyTextures;
    if (slot == 1 && normalMapping && !IsNormalMappedShader(shader) &&
        !ShaderVariantTable::IsFurShader(static_cast<EShader>(shader)))
    {
        const std::int32_t replaced = NormalMappedShader(shader);
        // NormalMappedShader returns its argument when it knows no counterpart, and then the
        // colour part need not be rebuilt.
        if (replaced != shader)
        {
            shader = replaced;
            parts |= kRenderKeyColours;
        }
    }
    // Works on the shader as it stands, so if an earlier call for slot 1 made it normal-mapped,
    // the dynamic variant is asked for that one.
    if (slot == 3 && !IsDynamicTextureShader(shader))
    {
        const std::int32_t replaced = DynamicTextureShader(shader);
        if (replaced != shader)
        {
            shader = replaced;
            parts |= kRenderKeyColours;
        }
    }
    updateFlags |= kSlotUpdateFlags[slot];
    if (isDefault)
    {
        parts |= kRenderKeyEntryNumber;
    }
    BuildRenderKey(this, parts);
}

// Puts companion textures on the geometries and returns the shader that suits them; setting it is
// left to the caller. A first pass collects names from the base textures' titles, a second puts
// the textures on. There is one name of each kind, so the last geometry with a companion decides
// for the whole object.
std::int32_t GraphicObject::ApplyTextureVariants(const std::wstring& normalMapName, const std::wstring& textureFolder)
{
    // Comes before the check for geometries, since it works on the root's subtree and not on the
    // list.
    if (NiTexture* ground = GroundTexture())
    {
        SetTextureOnSubtree(root, ground, true, 0, kGroundMap);
    }
    if (geometries.empty())
    {
        return SHADER_Standard;
    }
    GraphicData* graphicData = GRAPHICDATA();
    // A normal map named by the caller counts from the start, even if it can't be loaded later;
    // the flat normal map then takes its place.
    bool hasNormal = !normalMapName.empty();
    bool hasHeight = false;
    bool hasDynamic = false;
    std::wstring dynamicName;
    std::wstring normalName;
    std::wstring heightName;
    const bool normalMapping = (objectFlags & kObjectNormalMapping) != 0;
    for (NiGeometry* geometry : geometries)
    {
        bool hasProperty = false;
        const std::wstring title = TextureFileTitle(BaseTextureOf(geometry, hasProperty));
        if (title.empty())
        {
            continue;
        }
        if (graphicData->FindTextureEntry(title + L"_dyn", textureFolder))
        {
            hasDynamic = true;
            dynamicName = title + L"_dyn";
        }
        if (normalMapping && graphicData->FindTextureEntry(title + L"_n", textureFolder))
        {
            hasNormal = true;
            normalName = title + L"_n";
            // A height map is looked for just beside a normal map. The title "oak" with oak_n and
            // oak_h leads to the parallax shader; oak_h without oak_n is ignored.
            if (graphicData->FindTextureEntry(title + L"_h", textureFolder))
            {
                hasHeight = true;
                heightName = title + L"_h";
            }
        }
    }
    for (NiGeometry* geometry : geometries)
    {
        if (!dynamicName.empty())
        {
            SetTextureOnSubtree(geometry, GetTexture(dynamicName, textureFolder), true, 0, kDynamicMap);
        }
        if (normalName.empty() && normalMapName.empty())
        {
            continue;
        }
        // Order of choice: the map named by the caller, then the companion found in the first
        // pass, then the flat normal map.
        NiTexture* normal = normalMapName.empty() ? nullptr : GetTexture(normalMapName, textureFolder);
        if (!normal && !normalName.empty())
        {
            normal = GetTexture(normalName, textureFolder);
        }
        if (!normal && hasNormal)
        {
            normal = Placeholder(4);
        }
        // Either name sets hasNormal, so null is left here just when the flat normal map itself is
        // missing.
        if (!normal)
        {
            continue;
        }
        SetTextureOnSubtree(geometry, normal, true, 0, kNormalMap);
        NiTexture* height = heightName.empty() ? nullptr : GetTexture(heightName, textureFolder);
        if (!height && hasHeight)
        {
            height = Placeholder(3);
        }
        if (height)
        {
            SetTextureOnSubtree(geometry, height, true, 0, kHeightMap);
        }
    }
    // Chosen by what was found and not by what could be loaded, which is why the placeholders
    // above matter: the shader's maps are filled even after a failed load.
    std::int32_t result = hasHeight ? SHADER_StandardNBTParallax : (hasNormal ? SHADER_StandardNBT : SHADER_Standard);
    if (hasDynamic)
    {
        result = DynamicTextureShader(result);
    }
    return result;
}

// Puts a texture into a shader map under a key of the caller's. A key in use or a slot outside 0
// to 255 is refused with false. A null geometry means the whole object. True does not mean the
// texture was loaded: after a failed load null is put in the map and the record is still kept.
bool GraphicObject::AddTextureReplacement(std::uint32_t key, const std::wstring& textureName,
                                          const std::wstring& textureFolder, std::int32_t slot,
                                          std::int32_t shaderMapId, NiGeometry* geometry)
{
    if (textureReplacements.count(key) != 0)
    {
        return false;
    }
    if (slot < 0 || slot > kMaxShaderMapSlot)
    {
        // The slot comes from game data; a shader-map array that large would be allocated.
        LogDebugFormat(LOGSOURCE(), L"texture replacement #/# refused: shader-map slot # is out of range",
                       textureFolder, textureName, slot);
        return false;
    }
    // The replacement holds one use of its texture for as long as it lasts, so the release in
    // RemoveTextureReplacement and Unload never takes a use that another holder counted.
    GraphicData* graphicData = GRAPHICDATA();
    GraphicObjectTextureReplacement replacement;
    replacement.resourceHeld = graphicData->LoadResource(textureName, textureFolder, true);
    GraphicDataEntry* entry = graphicData->FindTextureEntry(textureName, textureFolder);
    // An entry may exist although the load failed; its texture is used just when this replacement
    // holds a use of it.
    NiTexture* texture = replacement.resourceHeld && entry ? static_cast<NiTexture*>(entry->texture) : nullptr;
    const auto mapIndex = static_cast<std::uint32_t>(slot);
    const auto mapId = static_cast<std::uint32_t>(shaderMapId);
    if (geometry)
    {
        SetTextureOnSubtree(geometry, texture, true, mapId, mapIndex);
    }
    else
    {
        ApplyTextureToGeometry(texture, true, mapId, mapIndex);
    }
    replacement.name = textureName;
    replacement.folder = textureFolder;
    replacement.shaderMapId = shaderMapId;
    replacement.slot = slot;
    replacement.onOneGeometry = geometry != nullptr;
    replacement.textureNumber = entry ? static_cast<std::int32_t>(entry->serial) : -1;
    textureReplacements.emplace(key, std::move(replacement));
    BuildRenderKey(this, kRenderKeyTextures);
    return true;
}

// Pass the geometry that was given to AddTextureReplacement, or null if none was. The record's
// onOneGeometry is not consulted here, so another value would clear the map in the wrong place. An
// unknown key gives false.
bool GraphicObject::RemoveTextureReplacement(std::uint32_t key, NiGeometry* geometry)
{
    const auto found = textureReplacements.find(key);
    if (found == textureReplacements.end())
    {
        return false;
    }
    const GraphicObjectTextureReplacement& replacement = found->second;
    const auto mapIndex = static_cast<std::uint32_t>(replacement.slot);
    const auto mapId = static_cast<std::uint32_t>(replacement.shaderMapId);
    if (geometry)
    {
        // The map is filled with transparent black; the texture it held before the replacement was
        // not kept and does not come back.
        SetTextureOnSubtree(geometry, Placeholder(1), true, mapId, mapIndex);
    }
    else
    {
        ApplyTextureToGeometry(Placeholder(1), true, mapId, mapIndex);
    }
    if (replacement.resourceHeld)
    {
        GRAPHICDATA()->UnloadResource(replacement.name, replacement.folder, true);
    }
    // Must come after the last use of replacement, which is a reference into the entry erased
    // here.
    textureReplacements.erase(found);
    BuildRenderKey(this, kRenderKeyTextures);
    return true;
}

bool GraphicObject::HasTextureReplacement(std::uint32_t key) const
{
    return textureReplacements.count(key) != 0;
}

// Returns the first key found that the caller does not list. The result 0 stands for none, so
// callers should keep 0 out of the keys they use.
std::uint32_t GraphicObject::FindReplacementNotIn(const std::vector<std::uint32_t>& keys) const
{
    for (const auto& [key, replacement] : textureReplacements)
    {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
        {
            return key;
        }
    }
    return 0;
}

void GraphicObject::SetColour(std::int32_t index, const NiColorA& colour)
{
    if (index < 0 || index >= static_cast<std::int32_t>(colours.size()))
    {
        return;
    }
    // An equal colour leaves the render key alone, so setting the same colour repeatedly costs no
    // rebuild.
    if (colours[index] != colour)
    {
        colours[index] = colour;
        BuildRenderKey(this, kRenderKeyColours);
    }
}

NiTexture* GraphicObject::GetGroundTexture()
{
    return GroundTexture();
}

// Fills maps 2 and 3 with transparent black and, on request, the normal map with the flat one. The
// height, dynamic and ground maps are left as they are.
void GraphicObject::SetDefaultShaderMaps(NiAVObject* node, bool withNormalMap)
{
    NiTexture* empty = Placeholder(1);
    SetTextureOnSubtree(node, empty, true, 0, kPlaceholderMapA);
    SetTextureOnSubtree(node, empty, true, 0, kPlaceholderMapB);
    if (withNormalMap)
    {
        SetTextureOnSubtree(node, Placeholder(4), true, 0, kNormalMap);
    }
}
