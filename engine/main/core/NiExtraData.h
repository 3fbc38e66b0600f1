#pragma once
// Named attachments of user data.
#include "engine/main/core/NiObject.h"

#include <optional>
#include <string>

class NiExtraData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();

    const char* GetName() const { return m_kName ? m_kName->c_str() : nullptr; }
    // Null or empty leaves no name.
    void AssignName(const char* name);
    void SetName(const char* name) { AssignName(name); }

    virtual bool IsSavedWithObject() const { return true; }
    virtual bool IsClonedWithObject() const { return true; }

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

    // The next extra data of an old file's chain, kept until the owner's fix-up takes it.
    NiExtraData* TakeLegacyNext();

protected:
    void CopyMembers(NiExtraData* clone, CloneContext& context);
    // Extra-data classes compare their values only, with objects of their own class.
    bool SameClass(const NiObject* other) const { return other && other->GetTypeRecord() == GetTypeRecord(); }

private:
    std::optional<std::string> m_kName;
    NiExtraData* m_pkLegacyNext = nullptr;
};

using NiExtraDataPtr = NiPointer<NiExtraData>;
