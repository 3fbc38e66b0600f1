/*
 * Ties a collision object to its scene object and carries that tie through files. The pointer is a
 * raw back reference: it is set through SetSceneGraphObject or, on loading, through ReadFromStream
 * and ResolveLinks, which must take one link in the place where WriteToStream writes it.
 */
#include "engine/main/scene/NiCollisionObject.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

NI_IMPLEMENT_TYPE_RECORD(NiCollisionObject, NiObject)

NiCollisionObject::~NiCollisionObject() = default;

// Stores the pointer before calling the scene object, so a call back from there already finds this
// side bound. The test skips the call when the object holds this one already; null clears this
// side only.
void NiCollisionObject::SetSceneGraphObject(NiAVObject* sceneObject)
{
    m_pkSceneObject = sceneObject;
    if (sceneObject && sceneObject->GetCollisionObject() != this)
    {
        sceneObject->SetCollisionObject(this);
    }
}

// The base has no settings to convert and takes nothing from the stream.
void NiCollisionObject::ConvertLegacyRecord(NiAVObject*, std::uint32_t, bool, NiStream&) {}

void NiCollisionObject::ConvertAfterLoad(std::uint32_t, std::uint32_t) {}

void NiCollisionObject::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    stream.TakeLinkIndex();
}

void NiCollisionObject::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    // Only this side is set here: the scene object links to its collision object itself.
    m_pkSceneObject = stream.NextLinkedObjectAs<NiAVObject>();
}

bool NiCollisionObject::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_pkSceneObject)
    {
        m_pkSceneObject->RegisterForWrite(stream);
    }
    return true;
}

void NiCollisionObject::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.WriteLink(m_pkSceneObject);
}

bool NiCollisionObject::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* collision = NiDynamicCast<NiCollisionObject>(other);
    // Compares only whether each side has a scene object: two objects bound to different scene
    // objects are equal, a bound and an unbound one are not.
    return collision && (m_pkSceneObject != nullptr) == (collision->m_pkSceneObject != nullptr);
}

void NiCollisionObject::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    NiCollisionObject::AddClassViewerStrings(strings);
}

void NiCollisionObject::AddClassViewerStrings(NiViewerStringsArray& strings) const
{
    strings.push_back(MakeViewerHeaderString("NiCollisionObject"));
    strings.push_back(MakePointerViewerString("m_pkSceneObject", m_pkSceneObject));
}
