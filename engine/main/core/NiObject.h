#pragma once
// The streamable, comparable and cloneable engine object, and the kind tests over type records.
#include "engine/main/core/ClassTypeRecord.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/core/ViewerStrings.h"

#include <cstdint>

struct CloneContext;
class NiStream;
class NiObjectGroup;

class NiObject : public NiRefObject
{
public:
    static const ClassTypeRecord ms_kTypeRecord;
    virtual const ClassTypeRecord* GetTypeRecord() const;

    // Classes that do not override it are shared, not copied, by cloning.
    virtual NiObject* CloneInstance(CloneContext& context);
    virtual void ReadFromStream(NiStream& stream);
    virtual void ResolveLinks(NiStream& stream);
    // False when the object was registered already, so shared objects are written once.
    virtual bool RegisterForWrite(NiStream& stream);
    virtual void WriteToStream(NiStream& stream);
    virtual bool IsEqualTo(const NiObject* other) const;
    virtual void AddViewerStrings(NiViewerStringsArray& strings) const;
    virtual void AddClassViewerStrings(NiViewerStringsArray& strings) const;
    virtual void FinishClone(CloneContext& context);
    virtual void AfterLinkFixup(NiStream& stream);
    virtual std::uint32_t GetDataByteSize() const;
    virtual NiObjectGroup* GetGroup() const;
    virtual void SetGroup(NiObjectGroup* group);
    // What the loader asks of scene objects without knowing their classes: the object this one
    // hangs below (null for a root and for objects outside a scene graph), and the update flags
    // that files older than 4.1.0.12 imply, set over a loaded root's subtree. Only scene objects
    // answer; for every other object both do nothing.
    virtual NiObject* GetSceneParent() const;
    virtual void SetOldUpdateFlagsRecursive();

    NiObject* AsKindOf(const ClassTypeRecord* record);
    const char* GetClassName() const { return GetTypeRecord()->m_pcName; }

    // CloneInstance, then FinishClone on this object, with the caller's context.
    NiObject* Clone(CloneContext& context);
    // Clone with a fresh context of the process-wide defaults; no reference taken on the result.
    NiObject* CloneObject();
    NiObject* GetOrCreateClone(CloneContext& context);
    // A copy made by writing the object (and what it links) to memory and reading it back; null
    // when either step fails, as for a class not registered for loading.
    NiPointer<NiObject> CreateStreamCopy();

protected:
    // The NiObject level of every copy step: records the clone in the clone map.
    void CopyMembers(NiObject* clone, CloneContext& context);
};

using NiObjectPtr = NiPointer<NiObject>;

bool ObjectIsKindOf(const ClassTypeRecord* record, const NiObject* object);
NiObject* ObjectCastTo(const ClassTypeRecord* record, NiObject* object);

template <class T> T* NiDynamicCast(NiObject* object)
{
    return ObjectIsKindOf(&T::ms_kTypeRecord, object) ? static_cast<T*>(object) : nullptr;
}

template <class T> const T* NiDynamicCast(const NiObject* object)
{
    return ObjectIsKindOf(&T::ms_kTypeRecord, object) ? static_cast<const T*>(object) : nullptr;
}

template <class T> bool NiIsExactKindOf(const NiObject* object)
{
    return object && object->GetTypeRecord() == &T::ms_kTypeRecord;
}
