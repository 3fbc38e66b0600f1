/*
 * Answers name lookups from a map and falls back to a search of the scene, storing what it finds.
 * Loading takes two steps: ReadFromStream queues the names and takes their link indices, then
 * ResolveLinks pairs both by position. Cloning also takes two: CloneInstance makes a palette
 * without scene or names, and FinishClone fills it from the clone map.
 */
#include "engine/main/scene/NiDefaultAVObjectPalette.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

NI_IMPLEMENT_TYPE_RECORD(NiDefaultAVObjectPalette, NiAVObjectPalette)

NiObject* NiDefaultAVObjectPalette::CreateObject()
{
    return new NiDefaultAVObjectPalette;
}

// A cached entry is returned without looking at the scene, so an object that was renamed or
// detached still answers to its old name until SetAVObject replaces or removes the entry. A failed
// search is not remembered and runs again on the next call.
NiAVObject* NiDefaultAVObjectPalette::GetAVObject(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    NiAVObject* found = nullptr;
    if (m_kNames.GetAt(name, found))
    {
        return found;
    }
    if (!m_pkScene)
    {
        return nullptr;
    }
    NiAVObject* object = m_pkScene->FindObjectByName(name);
    if (object)
    {
        SetAVObject(name, object);
    }
    return object;
}

void NiDefaultAVObjectPalette::SetAVObject(const char* name, NiAVObject* object)
{
    if (!name)
    {
        return;
    }
    if (object)
    {
        m_kNames.SetAt(name, object);
    }
    else
    {
        m_kNames.RemoveAt(name);
    }
}

NiObject* NiDefaultAVObjectPalette::CloneInstance(CloneContext& context)
{
    auto* clone = new NiDefaultAVObjectPalette;
    CopyMembers(clone, context);
    return clone;
}

void NiDefaultAVObjectPalette::FinishClone(CloneContext& context)
{
    NiAVObjectPalette::FinishClone(context);
    auto self = context.m_kCloneMap.find(this);
    if (self == context.m_kCloneMap.end())
    {
        return;
    }
    auto* clone = static_cast<NiDefaultAVObjectPalette*>(self->second);
    // Only objects that were cloned too are carried over. With a root outside the cloned set the
    // clone's scene stays null, and names whose objects have no copy are left out.
    if (m_pkScene)
    {
        auto root = context.m_kCloneMap.find(m_pkScene);
        if (root != context.m_kCloneMap.end())
        {
            clone->m_pkScene = static_cast<NiAVObject*>(root->second);
        }
    }
    for (const auto& [name, object] : m_kNames)
    {
        auto copy = context.m_kCloneMap.find(object);
        if (copy != context.m_kCloneMap.end())
        {
            clone->SetAVObject(name, static_cast<NiAVObject*>(copy->second));
        }
    }
}

void NiDefaultAVObjectPalette::ReadFromStream(NiStream& stream)
{
    NiAVObjectPalette::ReadFromStream(stream);
    m_kNames.RemoveAll();
    m_kPendingNames.clear();
    stream.TakeLinkIndex();
    std::uint32_t count = 0;
    stream.Read(count);
    // Grows only as entries arrive, so a lying count costs no more than the file holds.
    std::uint32_t taken = 0;
    for (; taken < count && !stream.IsCorrupt(); ++taken)
    {
        std::optional<std::string> name;
        stream.ReadString(name);
        // A missing name is kept as an empty one, so that names and links stay at the same
        // positions.
        m_kPendingNames.push_back(name.value_or(std::string()));
        stream.TakeLinkIndex();
    }
    // Records the entries really taken, not the count in the file. If the file says 1000 and turns
    // corrupt during the third entry, 3 is pushed, matching the three link indices taken.
    stream.PushLinkCount(taken);
}

void NiDefaultAVObjectPalette::ResolveLinks(NiStream& stream)
{
    NiAVObjectPalette::ResolveLinks(stream);
    m_pkScene = stream.NextLinkedObjectAs<NiAVObject>();
    const std::uint32_t count = stream.NextLinkCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The link is fetched before the entry is judged; a skipped entry must still use up its
        // link or later names would get the wrong objects.
        NiAVObject* object = stream.NextLinkedObjectAs<NiAVObject>();
        if (i < m_kPendingNames.size() && !m_kPendingNames[i].empty() && object)
        {
            SetAVObject(m_kPendingNames[i].c_str(), object);
        }
    }
    m_kPendingNames.clear();
}

void NiDefaultAVObjectPalette::WriteToStream(NiStream& stream)
{
    NiAVObjectPalette::WriteToStream(stream);
    stream.WriteLink(m_pkScene);
    stream.Write(GetEntryCount());
    for (const auto& [name, object] : m_kNames)
    {
        stream.WriteString(name);
        stream.WriteLink(object);
    }
}

bool NiDefaultAVObjectPalette::IsEqualTo(const NiObject* other) const
{
    if (!NiAVObjectPalette::IsEqualTo(other))
    {
        return false;
    }
    // The const is cast away because GetAVObject may search the other palette's scene and add to
    // its map. Only the presence of each name is compared, not the object behind it.
    auto* p = const_cast<NiDefaultAVObjectPalette*>(static_cast<const NiDefaultAVObjectPalette*>(other));
    if (m_kNames.GetCount() != p->m_kNames.GetCount())
    {
        return false;
    }
    for (const auto& entry : m_kNames)
    {
        if (!p->GetAVObject(entry.first))
        {
            return false;
        }
    }
    return true;
}

void NiDefaultAVObjectPalette::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiAVObjectPalette::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiDefaultAVObjectPalette"));
}
