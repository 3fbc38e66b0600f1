/*
 * Gives the root behaviour for streaming, cloning, comparing and kind tests, which derived classes
 * extend. Cloning works through a shared CloneContext: CopyMembers enters source and clone in the
 * clone map, GetOrCreateClone looks there before copying, and FinishClone marks the source in the
 * process map. Kind tests follow the chain of type records, whose addresses identify the classes.
 */
#include "engine/main/core/NiObject.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"

#include <cstring>
#include <memory>

// Constant-initialised, so static initialisers in other units can use the record whatever their
// order.
constinit const ClassTypeRecord NiObject::ms_kTypeRecord = InitClassTypeRecord("NiObject", nullptr);

const ClassTypeRecord* NiObject::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiObject* NiObject::CloneInstance(CloneContext&)
{
    return this;
}

void NiObject::ReadFromStream(NiStream& stream)
{
    const std::uint32_t version = stream.GetFileVersion();
    if (version >= NiStream::Version(5, 0, 0, 6) && version <= NiStream::Version(10, 1, 0, 113))
    {
        std::uint32_t group = 0;
        stream.Read(group);
        SetGroup(stream.GroupAt(group));
    }
}

void NiObject::ResolveLinks(NiStream&) {}

bool NiObject::RegisterForWrite(NiStream& stream)
{
    return stream.RegisterObject(this);
}

void NiObject::WriteToStream(NiStream&) {}

bool NiObject::IsEqualTo(const NiObject* other) const
{
    // Equality at this level means only the same class name; values are left to overrides.
    return other && std::strcmp(GetTypeRecord()->m_pcName, other->GetTypeRecord()->m_pcName) == 0;
}

void NiObject::AddViewerStrings(NiViewerStringsArray& strings) const
{
    strings.push_back(MakeViewerHeaderString("NiObject"));
    strings.push_back(MakePointerViewerString("this", this));
    strings.push_back(MakeUIntViewerString("m_uiRefCount", GetRefCount()));
}

void NiObject::AddClassViewerStrings(NiViewerStringsArray&) const {}

void NiObject::FinishClone(CloneContext& context)
{
    context.m_kProcessMap[this] = true;
}

void NiObject::AfterLinkFixup(NiStream&) {}

std::uint32_t NiObject::GetDataByteSize() const
{
    return 0;
}

NiObjectGroup* NiObject::GetGroup() const
{
    return nullptr;
}

void NiObject::SetGroup(NiObjectGroup*) {}

NiObject* NiObject::GetSceneParent() const
{
    return nullptr;
}

void NiObject::SetOldUpdateFlagsRecursive() {}

NiObject* NiObject::AsKindOf(const ClassTypeRecord* record)
{
    return ObjectIsKindOf(record, this) ? this : nullptr;
}

NiObject* NiObject::Clone(CloneContext& context)
{
    NiObject* clone = CloneInstance(context);
    FinishClone(context);
    return clone;
}

NiObject* NiObject::CloneObject()
{
    CloneContext context;
    return Clone(context);
}

NiPointer<NiObject> NiObject::CreateStreamCopy()
{
    NiStream out;
    out.InsertTopObject(this);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    const bool saved = out.SaveToBuffer(buffer, size);
    // Takes the buffer before the result is tested, so it is freed on each path out.
    const std::unique_ptr<char[]> owned(buffer);
    if (!saved)
    {
        return nullptr;
    }
    NiStream in;
    if (!in.LoadFromBuffer(buffer, size) || in.GetObjectCount() == 0)
    {
        return nullptr;
    }
    // The returned NiPointer is built before the local streams are destroyed.
    return in.GetObjectAt(0);
}

NiObject* NiObject::GetOrCreateClone(CloneContext& context)
{
    // Reusing an earlier clone lets two links to one object end at one copy.
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        return found->second;
    }
    return CloneInstance(context);
}

void NiObject::CopyMembers(NiObject* clone, CloneContext& context)
{
    context.m_kCloneMap[this] = clone;
}

bool ObjectIsKindOf(const ClassTypeRecord* record, const NiObject* object)
{
    if (!object)
    {
        return false;
    }
    // A NiBinaryExtraData tested against NiExtraData misses on its own record and matches on the
    // next. The walk ends after NiObject, whose base is null.
    for (const ClassTypeRecord* walk = object->GetTypeRecord(); walk; walk = walk->m_pkBaseRecord)
    {
        if (walk == record)
        {
            return true;
        }
    }
    return false;
}

NiObject* ObjectCastTo(const ClassTypeRecord* record, NiObject* object)
{
    return object ? object->AsKindOf(record) : nullptr;
}
