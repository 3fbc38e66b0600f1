#pragma once
// The base of the controllers on a particle system that drive one of its modifiers: the controller
// names the modifier and finds it in the system's name map whenever it is bound or linked.
#include "engine/animation/NiSingleInterpController.h"

#include <string>

class NiPSysModifier;

class NiPSysModifierCtlr : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    // Called for each modifier controller of a system when the system resets.
    virtual void ResetController();

    const char* GetModifierName() const { return m_kModifierName.empty() ? nullptr : m_kModifierName.c_str(); }
    // Takes effect at the next binding.
    void SetModifierName(const char* name) { m_kModifierName = name ? name : ""; }
    NiPSysModifier* GetModifierPointer() const { return m_pkModifier; }
    // Called when the system lets the modifier go: the controller must not keep a pointer to it.
    void ForgetModifier(const NiPSysModifier* modifier)
    {
        if (m_pkModifier == modifier)
        {
            m_pkModifier = nullptr;
        }
    }

    void BindTarget(NiObjectNET* target) override;
    // A particle system whose name map holds a modifier of the controller's name.
    bool AcceptsTarget(NiObjectNET* target) const override;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    void AfterLinkFixup(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    NiPSysModifierCtlr() = default;
    explicit NiPSysModifierCtlr(const char* modifierName);
    void CopyMembers(NiPSysModifierCtlr* clone, CloneContext& context);
    // The modifier under the controller's name in the target's map, or null.
    NiPSysModifier* LookUpModifier(NiObjectNET* target) const;

    std::string m_kModifierName;
    // Not counted: the system holds its modifiers.
    NiPSysModifier* m_pkModifier = nullptr;
};

using NiPSysModifierCtlrPtr = NiPointer<NiPSysModifierCtlr>;
