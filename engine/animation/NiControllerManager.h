#pragma once
// The controller an actor's root carries to play its controller sequences: it owns them and
// finds them by name, holds the object palette through which they find their targets, and
// decides whether the accumulation root accumulates. Each update advances every sequence.
#include "engine/animation/NiControllerSequence.h"
#include "engine/main/core/NiTArray.h"
#include "engine/main/core/NiTStringPointerMap.h"
#include "engine/main/core/NiTimeController.h"
#include "engine/main/scene/NiDefaultAVObjectPalette.h"

#include <cstdint>
#include <vector>

class NiAVObject;

class NiControllerManager : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiControllerManager() = default;
    // Binds to the target and makes a palette over its subtree.
    NiControllerManager(NiAVObject* target, bool cumulative);
    ~NiControllerManager() override;

    // False when another manager owns the sequence, it has no name (the name map needs one), or
    // attaching fails.
    bool AdoptSequence(NiControllerSequence* sequence, const char* name, bool attach);
    NiControllerSequence* AdoptSequenceFromStream(NiStream& stream, std::uint32_t index, const char* name);
    // The sequence released by the manager, or null when it does not hold it. Callers stop it
    // first.
    NiControllerSequencePtr DropSequence(NiControllerSequence* sequence);
    bool HandOver(NiControllerSequence* source, NiControllerSequence* destination, float duration, int priority,
                  bool startOver, float destinationWeight, NiControllerSequence* sync);
    bool FadeToHeldTextKey(NiControllerSequence* source, NiControllerSequence* destination, float duration,
                           const char* destinationTextKey, int priority, float sourceWeight, float destinationWeight,
                           NiControllerSequence* sync);
    bool MorphInto(NiControllerSequence* source, NiControllerSequence* destination, float duration, int priority,
                   float sourceWeight, float destinationWeight);

    NiControllerSequence* GetSequenceByName(const char* name) const;
    // Array slots, holes included.
    std::uint32_t GetArraySize() const { return m_kSequences.GetSize(); }
    NiControllerSequence* GetSequenceAt(std::uint32_t index) const;
    std::uint32_t GetSequenceCount() const { return m_kSequences.GetEffectiveSize(); }
    bool GetCumulative() const { return m_bCumulative; }
    NiDefaultAVObjectPalette* GetObjectPalette() const { return m_spPalette; }
    void SetObjectPalette(NiDefaultAVObjectPalette* palette) { m_spPalette = palette; }
    // Objects held for the manager's users; carried over by cloning.
    void AddHeldObject(NiObject* object) { m_kHeldObjects.emplace_back(object); }
    const std::vector<NiObjectPtr>& GetHeldObjects() const { return m_kHeldObjects; }

    void Activate(float) override {}
    void Deactivate() override {}
    void UpdateAtTime(float time) override;
    // The target is set on creation only.
    void BindTarget(NiObjectNET*) override {}
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void FinishClone(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AfterLinkFixup(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Owner, default accumulation root name, array slot and name; no attaching.
    bool Enter(NiControllerSequence* sequence);
    const char* TargetName() const;

    NiTArray<NiControllerSequencePtr> m_kSequences{0, 1};
    NiTStringPointerMap<std::uint32_t> m_kNameMap{37, true};
    bool m_bCumulative = false;
    std::vector<NiObjectPtr> m_kHeldObjects;
    NiPointer<NiDefaultAVObjectPalette> m_spPalette;
    std::uint32_t m_uiLinkedSequences = 0;
};

using NiControllerManagerPtr = NiPointer<NiControllerManager>;
