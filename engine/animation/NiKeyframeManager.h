#pragma once
// An older container controller: it only loads named sequences of the older form from scene
// files (inline or from other sequence files) and keeps them by name.
#include "engine/animation/NiSequence.h"
#include "engine/main/core/NiTimeController.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class NiKeyframeManager : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiKeyframeManager() = default;

    void UpdateAtTime(float) override {}
    bool TargetIsValid(const NiObjectNET* target) const override;

    // Stores the sequence under its name, replacing one of the same name; false for null or an
    // unnamed sequence.
    bool StoreSequence(NiSequence* sequence);
    // Loads the file's sequence at the index, names it when a name is given and stores it; false
    // when it cannot be loaded.
    bool LoadSequence(const char* path, std::uint32_t index, const char* name);
    NiSequence* GetSequence(const char* name) const;
    std::uint32_t GetSequenceCount() const { return static_cast<std::uint32_t>(m_kSequences.size()); }

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // One entry of a file, kept from reading until its links are resolved.
    struct PendingEntry
    {
        bool m_bFromFile = false;
        std::optional<std::string> m_kName;
        std::optional<std::string> m_kFile;
        std::uint32_t m_uiIndex = 0;
        // Inline sequences of files up to 4.0.0.2.
        bool m_bInline = false;
        std::uint32_t m_uiCarried = 0;
        std::vector<std::optional<std::string>> m_kTargets;
    };

    std::map<std::string, NiSequencePtr> m_kSequences;
    std::vector<PendingEntry> m_kPending;
};

using NiKeyframeManagerPtr = NiPointer<NiKeyframeManager>;
