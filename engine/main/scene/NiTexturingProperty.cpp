/*
 * Manages a property's texture maps: a slot array whose position decides a map's role, and an
 * optional second array of shader maps. Both arrays may have empty entries, and their positions
 * are kept through cloning, saving and loading. Loading runs in two passes that must agree:
 * ReadFromStream reads the maps and pushes a link count for each array and each entry, and
 * ResolveLinks takes these counts back in the same order to attach the textures. The property owns
 * its maps, while textures are shared through smart pointers.
 */
#include "engine/main/scene/NiTexturingProperty.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/scene/TextureModeNames.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiTexturingProperty, NiProperty)

namespace
{
// Size of a new property's slot array, and also the cap on what a file's count may reserve before
// any entry has been read.
constexpr std::uint32_t InitialSlots = 7;

const char* const SlotHeadings[] = {"MultiTexture Decal Map", "MultiTexture Dark Map", "MultiTexture Detail Map",
                                    "MultiTexture Gloss Map", "MultiTexture Glow Map", "MultiTexture Bump Map"};

bool ReadPresentFlag(NiStream& stream)
{
    if (stream.GetFileVersion() >= NiStream::Version(4, 1, 0, 0))
    {
        return stream.ReadBool8();
    }
    std::uint32_t flag = 0;
    stream.Read(flag);
    return flag != 0;
}

void AddMapLines(NiViewerStringsArray& strings, const NiTexturingProperty::Map& map)
{
    strings.push_back(MakePointerViewerString("m_spTexture ", map.m_spTexture.Get()));
    strings.push_back(MakeClampModeViewerString("m_eClamp ", map.m_eClamp));
    strings.push_back(MakeFilterModeViewerString("m_eFilter ", map.m_eFilter));
    strings.push_back(MakeUIntViewerString("m_uiTexCoord ", map.m_uiTexCoord));
    strings.push_back(MakeShortViewerString("m_sL", map.m_sL));
    strings.push_back(MakeShortViewerString("m_sK", map.m_sK));
}
} // namespace

// --- maps ---

NiTexturingProperty::Map::Map(NiTexture* texture, std::uint32_t texCoord, std::uint32_t clamp, std::uint32_t filter,
                              const TextureTransform* transform)
    : m_spTexture(texture), m_eClamp(clamp), m_eFilter(filter), m_uiTexCoord(texCoord)
{
    if (transform)
    {
        // The caller keeps its transform; the map owns a copy.
        m_pkTransform = std::make_unique<TextureTransform>(*transform);
    }
}

// Copies the transform, so that changing it on one map leaves the other alone, but shares the
// texture. CloneInstance depends on this.
NiTexturingProperty::Map::Map(const Map& other)
    : m_spTexture(other.m_spTexture), m_eClamp(other.m_eClamp), m_eFilter(other.m_eFilter),
      m_uiTexCoord(other.m_uiTexCoord), m_sL(other.m_sL), m_sK(other.m_sK)
{
    if (other.m_pkTransform)
    {
        m_pkTransform = std::make_unique<TextureTransform>(*other.m_pkTransform);
    }
}

void NiTexturingProperty::Map::ReadFromStream(NiStream& stream)
{
    const std::uint32_t version = stream.GetFileVersion();
    // Only the link index is taken here; the texture pointer is filled in later by the property's
    // ResolveLinks.
    stream.TakeLinkIndex();
    stream.Read(m_eClamp);
    stream.Read(m_eFilter);
    stream.Read(m_uiTexCoord);
    stream.Read(m_sL);
    stream.Read(m_sK);
    if (version < NiStream::Version(4, 1, 0, 16))
    {
        std::uint16_t obsolete = 0;
        stream.Read(obsolete);
    }
    m_pkTransform.reset();
    if (version >= NiStream::Version(10, 0, 1, 10))
    {
        std::uint8_t hasTransform = 0;
        stream.Read(hasTransform);
        // Exactly 1 announces a transform; with any other value no transform data is read.
        if (hasTransform == 1)
        {
            m_pkTransform = std::make_unique<TextureTransform>();
            m_pkTransform->ReadFromStream(stream);
        }
    }
}

void NiTexturingProperty::Map::WriteToStream(NiStream& stream) const
{
    stream.WriteLink(m_spTexture);
    stream.Write(m_eClamp);
    stream.Write(m_eFilter);
    stream.Write(m_uiTexCoord);
    stream.Write(m_sL);
    stream.Write(m_sK);
    // Written as 0 or 1 because the reader accepts only 1 as a sign that a transform follows.
    stream.Write(static_cast<std::uint8_t>(m_pkTransform ? 1 : 0));
    if (m_pkTransform)
    {
        m_pkTransform->WriteToStream(stream);
    }
}

bool NiTexturingProperty::Map::IsEqualTo(const Map& other) const
{
    // Negating both pointers compares whether they are set: one texture against none is a
    // difference. Two textures are then compared by content, so separate but equal objects match.
    if (!m_spTexture != !other.m_spTexture || (m_spTexture && !m_spTexture->IsEqualTo(other.m_spTexture)))
    {
        return false;
    }
    if (m_eClamp != other.m_eClamp || m_eFilter != other.m_eFilter || m_uiTexCoord != other.m_uiTexCoord ||
        m_sL != other.m_sL || m_sK != other.m_sK)
    {
        return false;
    }
    if (!m_pkTransform != !other.m_pkTransform)
    {
        return false;
    }
    // Both maps have a transform at this point or neither has, so testing one pointer is enough
    // before both are used.
    return !m_pkTransform || !m_pkTransform->Differs(*other.m_pkTransform);
}

void NiTexturingProperty::BumpMap::ReadFromStream(NiStream& stream)
{
    // The common map fields, including an optional transform, come first in the file; the six bump
    // values follow them.
    Map::ReadFromStream(stream);
    stream.Read(m_fLumaScale);
    stream.Read(m_fLumaOffset);
    stream.Read(m_fBumpMat00);
    stream.Read(m_fBumpMat01);
    stream.Read(m_fBumpMat10);
    stream.Read(m_fBumpMat11);
}

void NiTexturingProperty::BumpMap::WriteToStream(NiStream& stream) const
{
    Map::WriteToStream(stream);
    stream.Write(m_fLumaScale);
    stream.Write(m_fLumaOffset);
    stream.Write(m_fBumpMat00);
    stream.Write(m_fBumpMat01);
    stream.Write(m_fBumpMat10);
    stream.Write(m_fBumpMat11);
}

bool NiTexturingProperty::BumpMap::IsEqualTo(const BumpMap& other) const
{
    // The values are compared exactly, without a tolerance.
    return Map::IsEqualTo(other) && m_fLumaScale == other.m_fLumaScale && m_fLumaOffset == other.m_fLumaOffset &&
           m_fBumpMat00 == other.m_fBumpMat00 && m_fBumpMat01 == other.m_fBumpMat01 &&
           m_fBumpMat10 == other.m_fBumpMat10 && m_fBumpMat11 == other.m_fBumpMat11;
}

void NiTexturingProperty::ShaderMap::ReadFromStream(NiStream& stream)
{
    Map::ReadFromStream(stream);
    stream.Read(m_uiID);
}

void NiTexturingProperty::ShaderMap::WriteToStream(NiStream& stream) const
{
    Map::WriteToStream(stream);
    stream.Write(m_uiID);
}

// --- the property ---

NiObject* NiTexturingProperty::CreateObject()
{
    return new NiTexturingProperty;
}

NiTexturingProperty::NiTexturingProperty()
{
    // Gives seven empty slots; no map is created yet.
    m_kMaps.resize(InitialSlots);
}

NiTexturingProperty::NiTexturingProperty(NiPixelData* pixels) : NiTexturingProperty()
{
    // Builds on the default constructor, which has already made the slot that is filled here. The
    // map uses texture coordinate set 0.
    m_kMaps[BASE_INDEX] = std::make_unique<Map>(NiSourceTexture::CreateFromPixelData(pixels, {}), 0);
}

NiTexturingProperty::~NiTexturingProperty() = default;

// Counts filled slots, not the array size: seven slots with maps in two of them give 2. Shader
// maps are not included.
std::uint32_t NiTexturingProperty::GetUsedMapCount() const
{
    std::uint32_t used = 0;
    for (const auto& map : m_kMaps)
    {
        used += map ? 1 : 0;
    }
    return used;
}

// Takes ownership of the map and destroys the one it replaces; null empties the slot. A map put at
// BUMP_INDEX must really be a BumpMap, because cloning, comparison and viewer output cast by slot
// number alone.
void NiTexturingProperty::SetMapAt(std::uint32_t slot, Map* map)
{
    std::unique_ptr<Map> owned(map);
    if (slot >= m_kMaps.size())
    {
        // Clearing a slot past the end has nothing to do, so the array doesn't grow for it.
        if (!owned)
        {
            return;
        }
        m_kMaps.resize(slot + 1);
    }
    m_kMaps[slot] = std::move(owned);
}

// Creates the base map on first use, so the three base setters work in any order and each keeps
// what the others have set.
NiTexturingProperty::Map& NiTexturingProperty::BaseMapForWrite()
{
    if (!m_kMaps[BASE_INDEX])
    {
        m_kMaps[BASE_INDEX] = std::make_unique<Map>();
    }
    return *m_kMaps[BASE_INDEX];
}

void NiTexturingProperty::SetBaseClampMode(std::uint32_t mode)
{
    BaseMapForWrite().m_eClamp = mode;
}

void NiTexturingProperty::SetBaseMapTexture(NiTexture* texture)
{
    BaseMapForWrite().m_spTexture = texture;
}

void NiTexturingProperty::SetBaseFilterMode(std::uint32_t mode)
{
    BaseMapForWrite().m_eFilter = mode;
}

NiTexturingProperty::ShaderMap* NiTexturingProperty::GetShaderMapAt(std::uint32_t index) const
{
    // A missing array, an index past the end and an empty entry all give null, so callers need
    // just one test.
    return m_pkShaderMaps && index < m_pkShaderMaps->size() ? (*m_pkShaderMaps)[index].get() : nullptr;
}

// Follows the rules of SetMapAt: the property takes ownership, the array grows as needed, and null
// past the end adds no entry.
void NiTexturingProperty::PutShaderMapAt(std::uint32_t index, ShaderMap* map)
{
    std::unique_ptr<ShaderMap> owned(map);
    if (!m_pkShaderMaps)
    {
        m_pkShaderMaps = std::make_unique<std::vector<std::unique_ptr<ShaderMap>>>();
    }
    if (index >= m_pkShaderMaps->size())
    {
        if (!owned)
        {
            return;
        }
        m_pkShaderMaps->resize(index + 1);
    }
    (*m_pkShaderMaps)[index] = std::move(owned);
}

NiObject* NiTexturingProperty::CloneInstance(CloneContext& context)
{
    auto* clone = new NiTexturingProperty;
    CopyMembers(clone, context);
    clone->m_uiApplyMode = m_uiApplyMode;
    clone->m_uiDecals = m_uiDecals;
    clone->m_bMultiTexture = m_bMultiTexture;
    // The constructor has already made seven slots; starting over gives the clone exactly as many
    // as the source, which IsEqualTo also checks.
    clone->m_kMaps.clear();
    clone->m_kMaps.resize(m_kMaps.size());
    for (std::size_t slot = 0; slot < m_kMaps.size(); ++slot)
    {
        if (!m_kMaps[slot])
        {
            continue;
        }
        if (slot == BUMP_INDEX)
        {
            // Copied as a BumpMap, since copying it as a plain Map would lose the luma and matrix
            // values.
            clone->m_kMaps[slot] = std::make_unique<BumpMap>(static_cast<const BumpMap&>(*m_kMaps[slot]));
        }
        else
        {
            clone->m_kMaps[slot] = std::make_unique<Map>(*m_kMaps[slot]);
        }
    }
    if (m_pkShaderMaps)
    {
        // Sized up front with empty entries, so gaps in the source stay gaps and each shader map
        // keeps its index.
        clone->m_pkShaderMaps = std::make_unique<std::vector<std::unique_ptr<ShaderMap>>>(m_pkShaderMaps->size());
        for (std::size_t i = 0; i < m_pkShaderMaps->size(); ++i)
        {
            if ((*m_pkShaderMaps)[i])
            {
                (*clone->m_pkShaderMaps)[i] = std::make_unique<ShaderMap>(*(*m_pkShaderMaps)[i]);
            }
        }
    }
    return clone;
}

void NiTexturingProperty::ReadFromStream(NiStream& stream)
{
    NiProperty::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    // Those files have no bump slot: entries from the sixth on move up by one.
    const bool noBumpSlot = version <= NiStream::Version(3, 3, 0, 12);
    stream.Read(m_uiApplyMode);
    std::uint32_t count = 0;
    stream.Read(count);
    // Stops before a damaged count can size the array or push link counts; the maps held so far
    // stay in place.
    if (stream.IsCorrupt())
    {
        return;
    }
    m_kMaps.clear();
    // Reserves at most seven slots, plus one for the bump slot that old files lack. An old file
    // with six entries gives 6 + 1 = 7; a count of 100000 in a newer file starts with only 7.
    m_kMaps.resize(std::min<std::uint32_t>(count, InitialSlots) + (noBumpSlot && count > BUMP_INDEX ? 1 : 0));
    // Tells ResolveLinks how many slots to walk, including the inserted bump slot, so it needn't
    // know about the older layout.
    stream.PushLinkCount(noBumpSlot && count > BUMP_INDEX ? count + 1 : count);
    // The array grows per entry read, so a damaged count ends with the data.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        const bool present = ReadPresentFlag(stream);
        std::uint32_t slot = i;
        if (noBumpSlot && i >= BUMP_INDEX)
        {
            // Pushes an empty count for the inserted slot, once. With six old entries the total is
            // 7, followed by the flags of entries 0 to 4, a 0 for slot 5, and the flag of entry 5,
            // which lands in slot 6.
            if (i == BUMP_INDEX)
            {
                stream.PushLinkCount(0);
            }
            slot = i + 1;
        }
        // Pushed for empty slots too, since ResolveLinks takes one count per slot.
        stream.PushLinkCount(present ? 1 : 0);
        if (slot >= m_kMaps.size())
        {
            m_kMaps.resize(slot + 1);
        }
        if (present)
        {
            // The bump slot carries six more values in the file, so the map type has to be chosen
            // before reading.
            std::unique_ptr<Map> map = slot == BUMP_INDEX ? std::unique_ptr<Map>(new BumpMap) : std::make_unique<Map>();
            map->ReadFromStream(stream);
            m_kMaps[slot] = std::move(map);
        }
    }

    m_pkShaderMaps.reset();
    if (version >= NiStream::Version(5, 0, 0, 17) && !stream.IsCorrupt())
    {
        std::uint32_t shaderCount = 0;
        stream.Read(shaderCount);
        // Pushed even when it is zero, because ResolveLinks takes this count for every file of
        // these versions.
        stream.PushLinkCount(shaderCount);
        if (shaderCount > 0 && !stream.IsCorrupt())
        {
            m_pkShaderMaps = std::make_unique<std::vector<std::unique_ptr<ShaderMap>>>();
        }
        for (std::uint32_t i = 0; i < shaderCount && !stream.IsCorrupt(); ++i)
        {
            const bool present = stream.ReadBool8();
            stream.PushLinkCount(present ? 1 : 0);
            // An absent entry still gets a place, so later shader maps keep their index.
            m_pkShaderMaps->emplace_back();
            if (present)
            {
                m_pkShaderMaps->back() = std::make_unique<ShaderMap>();
                m_pkShaderMaps->back()->ReadFromStream(stream);
            }
        }
    }

    // Worked out from the slots, as the file doesn't store it. A map in slot 0 alone leaves it
    // false; a further one in slot 2 makes it true.
    m_bMultiTexture = false;
    for (std::size_t slot = 1; slot < m_kMaps.size(); ++slot)
    {
        m_bMultiTexture = m_bMultiTexture || m_kMaps[slot] != nullptr;
    }
}

void NiTexturingProperty::ResolveLinks(NiStream& stream)
{
    NiProperty::ResolveLinks(stream);
    // Counted afresh below, so resolving again doesn't add to an old total.
    m_uiDecals = 0;
    const std::uint32_t count = stream.NextLinkCount();
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        // Zero marks an empty slot, for which no link index was taken, so none may be fetched
        // here.
        if (stream.NextLinkCount() == 0)
        {
            continue;
        }
        // Fetched before the map is looked up, so that later links stay matched to their maps even
        // if this slot has none.
        NiTexture* texture = stream.NextLinkedObjectAs<NiTexture>();
        if (Map* map = GetMapAt(i))
        {
            map->m_spTexture = texture;
            // Counts a map in a decal slot even when its texture link turned out to be null.
            m_uiDecals += i >= DECAL_BASE ? 1 : 0;
        }
    }
    // Must be the same version limit as in ReadFromStream; otherwise counts would be taken that
    // were never pushed.
    if (stream.GetFileVersion() >= NiStream::Version(5, 0, 0, 17))
    {
        const std::uint32_t shaderCount = stream.NextLinkCount();
        for (std::uint32_t i = 0; i < shaderCount && !stream.IsCorrupt(); ++i)
        {
            if (stream.NextLinkCount() == 0)
            {
                continue;
            }
            NiTexture* texture = stream.NextLinkedObjectAs<NiTexture>();
            if (ShaderMap* map = GetShaderMapAt(i))
            {
                map->m_spTexture = texture;
            }
        }
    }
}

bool NiTexturingProperty::RegisterForWrite(NiStream& stream)
{
    if (!NiProperty::RegisterForWrite(stream))
    {
        return false;
    }
    // Maps are not stream objects of their own but are written inside the property, so their
    // textures have to be registered from here.
    for (const auto& map : m_kMaps)
    {
        if (map && map->m_spTexture)
        {
            map->m_spTexture->RegisterForWrite(stream);
        }
    }
    for (std::uint32_t i = 0; i < GetShaderMapCount(); ++i)
    {
        if (ShaderMap* map = GetShaderMapAt(i); map && map->m_spTexture)
        {
            map->m_spTexture->RegisterForWrite(stream);
        }
    }
    return true;
}

void NiTexturingProperty::WriteToStream(NiStream& stream)
{
    NiProperty::WriteToStream(stream);
    stream.Write(m_uiApplyMode);
    // The full array size is written, gaps included, and each slot gets a flag, so a map's
    // position survives loading. The layout is the newest one the reader knows: 8-bit flags, a
    // bump slot and no obsolete values.
    stream.Write(static_cast<std::uint32_t>(m_kMaps.size()));
    for (const auto& map : m_kMaps)
    {
        stream.WriteBool8(map != nullptr);
        if (map)
        {
            map->WriteToStream(stream);
        }
    }
    stream.Write(GetShaderMapCount());
    for (std::uint32_t i = 0; i < GetShaderMapCount(); ++i)
    {
        ShaderMap* map = GetShaderMapAt(i);
        stream.WriteBool8(map != nullptr);
        if (map)
        {
            map->WriteToStream(stream);
        }
    }
}

bool NiTexturingProperty::IsEqualTo(const NiObject* other) const
{
    if (!NiProperty::IsEqualTo(other))
    {
        return false;
    }
    const auto* property = static_cast<const NiTexturingProperty*>(other);
    // Sizes must match as well, so seven slots and eight differ even if the eighth is empty. The
    // decal count and the multi-texture flag are not compared.
    if (property->m_uiApplyMode != m_uiApplyMode || property->m_kMaps.size() != m_kMaps.size())
    {
        return false;
    }
    for (std::size_t slot = 0; slot < m_kMaps.size(); ++slot)
    {
        const Map* mine = m_kMaps[slot].get();
        const Map* theirs = property->m_kMaps[slot].get();
        if (!mine != !theirs)
        {
            return false;
        }
        if (!mine)
        {
            continue;
        }
        // BumpMap::IsEqualTo takes a BumpMap and so doesn't override the Map version; without the
        // casts the six bump values would be ignored.
        const bool same = slot == BUMP_INDEX
                              ? static_cast<const BumpMap*>(mine)->IsEqualTo(*static_cast<const BumpMap*>(theirs))
                              : mine->IsEqualTo(*theirs);
        if (!same)
        {
            return false;
        }
    }
    if (!m_pkShaderMaps != !property->m_pkShaderMaps)
    {
        return false;
    }
    if (!m_pkShaderMaps)
    {
        return true;
    }
    if (m_pkShaderMaps->size() != property->m_pkShaderMaps->size())
    {
        return false;
    }
    for (std::uint32_t i = 0; i < GetShaderMapCount(); ++i)
    {
        const ShaderMap* mine = GetShaderMapAt(i);
        const ShaderMap* theirs = property->GetShaderMapAt(i);
        // The map comparison doesn't cover the shader map's id, so it is checked here separately.
        if (!mine != !theirs || (mine && (!mine->IsEqualTo(*theirs) || mine->m_uiID != theirs->m_uiID)))
        {
            return false;
        }
    }
    return true;
}

void NiTexturingProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiProperty::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTexturingProperty"));
    for (std::uint32_t slot = 0; slot < m_kMaps.size(); ++slot)
    {
        const Map* map = m_kMaps[slot].get();
        if (!map)
        {
            continue;
        }
        // Slots from DECAL_BASE on share the first heading, and the slot number printed with it
        // tells them apart.
        strings.push_back(MakeUIntViewerString(slot < DECAL_BASE ? SlotHeadings[slot] : SlotHeadings[0], slot));
        if (slot == BUMP_INDEX)
        {
            const auto* bump = static_cast<const BumpMap*>(map);
            strings.push_back(MakeFloatViewerString("m_fLumaScale", bump->m_fLumaScale));
            strings.push_back(MakeFloatViewerString("m_fLumaOffset", bump->m_fLumaOffset));
            strings.push_back(MakeFloatViewerString("m_fBumpMat00", bump->m_fBumpMat00));
            strings.push_back(MakeFloatViewerString("m_fBumpMat01", bump->m_fBumpMat01));
            strings.push_back(MakeFloatViewerString("m_fBumpMat10", bump->m_fBumpMat10));
            strings.push_back(MakeFloatViewerString("m_fBumpMat11", bump->m_fBumpMat11));
        }
        AddMapLines(strings, *map);
    }
    for (std::uint32_t i = 0; i < GetShaderMapCount(); ++i)
    {
        if (const ShaderMap* map = GetShaderMapAt(i))
        {
            strings.push_back(MakeUIntViewerString("Shader Map", i));
            strings.push_back(MakeUIntViewerString("m_uiID", map->m_uiID));
            AddMapLines(strings, *map);
        }
    }
}
