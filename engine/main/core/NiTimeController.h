#pragma once
// The controller base: a controller animates one target and sits in that target's chain of
// controllers. Each frame the base turns the application time into the controller's own key time
// (frequency, phase, cycle type, key range) and tells the derived class whether anything changed;
// the animation library derives the concrete controllers.
#include "engine/main/core/NiObject.h"

#include <cfloat>
#include <cstdint>

class NiObjectNET;

class NiTimeController : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // The flag word. Bits 6 and up belong to derived classes.
    enum ControllerFlagBits : std::uint16_t
    {
        ANIMTYPE_MASK = 0x0001,
        CYCLETYPE_MASK = 0x0006,
        CYCLETYPE_SHIFT = 1,
        ACTIVE_MASK = 0x0008,
        PLAY_BACKWARDS_MASK = 0x0010,
        // Driven by a controller sequence, which sets the folded time itself.
        MANAGER_CONTROLLED_MASK = 0x0020
    };
    enum AnimType : std::uint16_t
    {
        // Runs on the absolute application time.
        APP_TIME = 0,
        // Runs from 0 at its activation.
        APP_INIT = 1
    };
    // 3 is not defined; folding treats it like CLAMP.
    enum CycleType : std::uint16_t
    {
        LOOP = 0,
        REVERSE = 1,
        CLAMP = 2
    };
    static constexpr std::uint16_t DefaultFlags = ACTIVE_MASK | (CLAMP << CYCLETYPE_SHIFT);

    NiTimeController();
    ~NiTimeController() override;

    std::uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(std::uint16_t flags) { m_usFlags = flags; }
    AnimType GetAnimType() const { return static_cast<AnimType>(m_usFlags & ANIMTYPE_MASK); }
    void SetAnimType(AnimType type)
    {
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~ANIMTYPE_MASK) | (static_cast<int>(type) & ANIMTYPE_MASK));
    }
    CycleType GetCycleType() const { return static_cast<CycleType>((m_usFlags & CYCLETYPE_MASK) >> CYCLETYPE_SHIFT); }
    void SetCycleType(CycleType type);
    bool GetActive() const { return (m_usFlags & ACTIVE_MASK) != 0; }
    bool GetPlayBackwards() const { return (m_usFlags & PLAY_BACKWARDS_MASK) != 0; }
    void SetPlayBackwards(bool backwards);
    bool GetManagerControlled() const { return (m_usFlags & MANAGER_CONTROLLED_MASK) != 0; }
    void SetManagerControlled(bool managed);

    float GetFrequency() const { return m_fFrequency; }
    void SetFrequency(float frequency) { m_fFrequency = frequency; }
    float GetPhase() const { return m_fPhase; }
    void SetPhase(float phase) { m_fPhase = phase; }
    float GetLoKeyTime() const { return m_fLoKeyTime; }
    float GetHiKeyTime() const { return m_fHiKeyTime; }
    void SetKeyTimes(float lo, float hi)
    {
        m_fLoKeyTime = lo;
        m_fHiKeyTime = hi;
    }
    float GetStartTime() const { return m_fStartTime; }
    float GetLastTime() const { return m_fLastTime; }
    float GetAccumTime() const { return m_fAccumTime; }
    float GetFoldedTime() const { return m_fFoldedTime; }
    void SetFoldedTime(float time) { m_fFoldedTime = time; }
    bool GetFoldsOwnTime() const { return m_bFoldsOwnTime; }
    void SetFoldsOwnTime(bool folds) { m_bFoldsOwnTime = folds; }
    // Makes the next update run even when the time did not change.
    void ForceNextUpdate() { m_bUpdateNext = true; }
    bool GetUpdateNext() const { return m_bUpdateNext; }

    NiTimeController* GetNext() const { return m_spNextController; }
    // Releases the previous next controller and references the new one.
    void SetNext(NiTimeController* next) { m_spNextController = next; }
    NiObjectNET* GetTarget() const { return m_pTarget; }

    // Both restart the time base: the next fold counts as the first one.
    virtual void Activate(float time);
    virtual void Deactivate();
    // The per-frame work of the derived class; it starts with SkipUpdate.
    virtual void UpdateAtTime(float time) = 0;
    // Leaves the old target's chain and joins the head of the new one's; null only detaches.
    virtual void BindTarget(NiObjectNET* target);
    // True for the controllers that animate their target's transform.
    virtual bool MovesTarget() const { return false; }
    // True for the controllers that rewrite their target's vertex arrays; binding then marks the
    // target's geometry data as animated.
    virtual bool ChangesVertexData() const { return false; }
    virtual float FoldTime(float time);
    // Called on each controller of a geometry just before it is drawn.
    virtual void BeforeDraw() {}
    // A controller answering false is left out when its target's chain is written.
    virtual bool SavedWithTarget() const { return true; }
    virtual bool TargetIsValid(const NiObjectNET* target) const = 0;

    // True when there is nothing to do this frame; otherwise the folded time is current.
    bool SkipUpdate(float time);
    // Activates every controller of the object, of its properties and of the whole subtree.
    static void ActivateSubtree(NiObjectNET* object, float time);
    // The controllers in the chain starting at this one.
    std::uint32_t CountChain() const;

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AfterLinkFixup(NiStream& stream) override;
    // Registers itself, then the rest of the chain.
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    // Copies the timing, maps the target through the context and clones the rest of the chain.
    void CopyMembers(NiTimeController* clone, CloneContext& context);

    std::uint16_t m_usFlags = DefaultFlags;
    float m_fFrequency = 1.0f;
    float m_fPhase = 0.0f;
    float m_fLoKeyTime = FLT_MAX;
    float m_fHiKeyTime = -FLT_MAX;
    // -FLT_MAX: not started.
    float m_fStartTime = -FLT_MAX;
    // -FLT_MAX: no update since the last activation.
    float m_fLastTime = -FLT_MAX;
    float m_fAccumTime = 0.0f;
    float m_fFoldedTime = -FLT_MAX;
    bool m_bFoldsOwnTime = true;
    // Not counted: the target owns the controller, not the reverse.
    NiObjectNET* m_pTarget = nullptr;
    NiPointer<NiTimeController> m_spNextController;
    bool m_bUpdateNext = false;
};

using NiTimeControllerPtr = NiPointer<NiTimeController>;
