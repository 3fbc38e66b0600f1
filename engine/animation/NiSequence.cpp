/*
 * Keeps a named list of object names and controllers in two parallel vectors, where one index
 * addresses both, and moves it through streams. Loading takes two passes: ReadFromStream reads the
 * names and takes the link indices, leaving empty controller slots, and ResolveLinks later fills
 * those slots in the same order. Saving goes the other way, with RegisterForWrite announcing the
 * linked objects before WriteToStream writes links to them.
 */
#include "engine/animation/NiSequence.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiSequence, NiObject)

NiObject* NiSequence::CreateObject()
{
    return new NiSequence;
}

// The third argument is ignored, as the vectors grow by themselves. The initial size only reserves
// room; the sequence starts empty.
NiSequence::NiSequence(const char* name, std::uint32_t initialSize, std::uint32_t)
{
    SetName(name);
    m_kNames.reserve(initialSize);
    m_kControllers.reserve(initialSize);
}

void NiSequence::SetName(const char* name)
{
    if (name)
    {
        m_kName = name;
    }
    else
    {
        // Null removes the name, which is not the same as an empty name: GetName then returns
        // null.
        m_kName.reset();
    }
}

std::uint32_t NiSequence::AddObject(const char* name, NiTimeController* controller)
{
    // A missing name still takes a slot, so that names and controllers stay at matching indices.
    m_kNames.push_back(name ? std::optional<std::string>(name) : std::nullopt);
    m_kControllers.emplace_back(controller);
    return static_cast<std::uint32_t>(m_kControllers.size() - 1);
}

const char* NiSequence::GetObjectName(std::uint32_t index) const
{
    // Null means either an index out of range or an entry without a name.
    return index < m_kNames.size() && m_kNames[index] ? m_kNames[index]->c_str() : nullptr;
}

NiTimeController* NiSequence::GetController(std::uint32_t index) const
{
    return index < m_kControllers.size() ? m_kControllers[index].Get() : nullptr;
}

void NiSequence::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    stream.ReadString(m_kName);
    stream.Read(m_uiCarried);
    // The text key link is taken before those of the controllers, and ResolveLinks must ask for
    // them in that order.
    stream.TakeLinkIndex();
    std::uint32_t count = 0;
    stream.Read(count);
    m_kNames.clear();
    m_kControllers.clear();
    // Grows per entry read, so a lying count ends at the end of the data.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        std::optional<std::string> name;
        stream.ReadString(name);
        stream.TakeLinkIndex();
        m_kNames.push_back(std::move(name));
        // An empty slot for each link taken, so that ResolveLinks asks for exactly as many
        // controllers as were read.
        m_kControllers.emplace_back();
    }
}

void NiSequence::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    m_spTextKeys = stream.NextLinkedObjectAs<NiTextKeyExtraData>();
    for (NiTimeControllerPtr& controller : m_kControllers)
    {
        controller = stream.NextLinkedObjectAs<NiTimeController>();
    }
}

bool NiSequence::RegisterForWrite(NiStream& stream)
{
    // When the base declines, the linked objects are not registered from here either.
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spTextKeys)
    {
        m_spTextKeys->RegisterForWrite(stream);
    }
    for (const NiTimeControllerPtr& controller : m_kControllers)
    {
        if (controller)
        {
            controller->RegisterForWrite(stream);
        }
    }
    return true;
}

void NiSequence::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.WriteString(m_kName);
    stream.Write(m_uiCarried);
    stream.WriteLink(m_spTextKeys);
    // The count comes from the controllers but also bounds the names, which works because both
    // vectors grow together.
    stream.Write(GetObjectCount());
    for (std::uint32_t i = 0; i < GetObjectCount(); ++i)
    {
        stream.WriteString(m_kNames[i]);
        stream.WriteLink(m_kControllers[i]);
    }
}

void NiSequence::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiSequence"));
    strings.push_back(MakeStringViewerString("m_pcName", GetName()));
    strings.push_back(MakeUIntViewerString("m_uiNumObjects", GetObjectCount()));
}
