#pragma once
// The older form of a named animation clip: object names paired with their controllers, and the
// clip's text keys. Controller sequences convert it; the keyframe manager keeps it by name.
#include "engine/animation/NiTextKeyExtraData.h"
#include "engine/main/core/NiObject.h"
#include "engine/main/core/NiTimeController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class NiSequence : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    explicit NiSequence(const char* name = nullptr, std::uint32_t initialSize = 12, std::uint32_t growBy = 12);

    const char* GetName() const { return m_kName ? m_kName->c_str() : nullptr; }
    void SetName(const char* name);
    // Appends a copy of the name and the controller at one index and returns it.
    std::uint32_t AddObject(const char* name, NiTimeController* controller);
    std::uint32_t GetObjectCount() const { return static_cast<std::uint32_t>(m_kControllers.size()); }
    const char* GetObjectName(std::uint32_t index) const;
    NiTimeController* GetController(std::uint32_t index) const;
    NiTextKeyExtraData* GetTextKeys() const { return m_spTextKeys; }
    void SetTextKeys(NiTextKeyExtraData* keys) { m_spTextKeys = keys; }
    // Carried through files, not interpreted.
    std::uint32_t GetCarriedValue() const { return m_uiCarried; }
    void SetCarriedValue(std::uint32_t value) { m_uiCarried = value; }

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::optional<std::string> m_kName;
    std::vector<std::optional<std::string>> m_kNames;
    std::vector<NiTimeControllerPtr> m_kControllers;
    NiTextKeyExtraDataPtr m_spTextKeys;
    std::uint32_t m_uiCarried = 0;
};

using NiSequencePtr = NiPointer<NiSequence>;
