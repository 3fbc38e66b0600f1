#pragma once
// The named engine object: a name, a chain of controllers and extra data sorted by name.
#include "engine/main/core/NiObject.h"
#include "engine/main/core/NiTimeController.h"

#include <optional>
#include <string>
#include <vector>

class NiExtraData;

class NiObjectNET : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    NiObjectNET();
    ~NiObjectNET() override;

    const char* GetName() const { return m_kName ? m_kName->c_str() : nullptr; }
    // Null leaves no name; an empty text is kept as an empty name.
    void AssignName(const char* name);
    void SetName(const char* name) { AssignName(name); }

    // Unnamed extra data get generated names ("NiStringED002"); false for null or a name
    // already present.
    bool AddExtraData(NiExtraData* extraData);
    bool AddExtraDataNamed(const char* name, NiExtraData* extraData);
    NiExtraData* FindExtraData(const char* name) const;
    bool RemoveExtraData(const char* name);
    bool RemoveExtraDataAt(std::uint32_t index);
    void RemoveAllExtraData();
    bool ReserveExtraData(std::uint32_t count);
    std::uint32_t GetExtraDataSize() const { return static_cast<std::uint32_t>(m_kExtraData.size()); }
    std::uint32_t GetExtraDataAllocatedSize() const { return m_uiExtraDataAllocated; }
    NiExtraData* GetExtraDataAt(std::uint32_t index) const;

    NiTimeController* GetControllers() const { return m_spControllers; }
    void SetControllers(NiTimeController* controller) { m_spControllers = controller; }
    void PrependController(NiTimeController* controller);
    void RemoveController(NiTimeController* controller);
    NiTimeController* FindControllerOfType(const ClassTypeRecord* record) const;
    // The named objects below this one whose controllers start with it (a scene object's
    // properties, a node's children); plain named objects have none.
    virtual void CollectAnimatedParts(std::vector<NiObjectNET*>& parts) const;
    // Marks the vertex data this object draws as rewritten by animation; only geometry has any.
    virtual void MarkVertexDataAnimated();

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;
    void AfterLinkFixup(NiStream& stream) override;

protected:
    void CopyMembers(NiObjectNET* clone, CloneContext& context);

private:
    bool InsertExtraData(NiExtraData* extraData);

    std::optional<std::string> m_kName;
    NiTimeControllerPtr m_spControllers;
    std::vector<NiPointer<NiExtraData>> m_kExtraData;
    std::uint32_t m_uiExtraDataAllocated = 0;
    // First extra data of an old file's chain, held by the stream until the fix-up pass.
    NiExtraData* m_pkLegacyExtraChain = nullptr;
};
