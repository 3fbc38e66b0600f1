#pragma once
// One named animation clip of an actor. Each interpolator record feeds one interpolator slot of
// one controller on one scene object, named by a target id held in the sequence's string palette.
// The sequence does not evaluate its interpolators: while it plays they sit in the blend
// interpolators of those slots, and each frame the sequence hands the blends its weight, ease
// factor and key time, so sequences over the same objects mix by priority and weight.
#include "engine/animation/NiBlendInterpolator.h"
#include "engine/animation/NiInterpController.h"
#include "engine/animation/NiStringPalette.h"
#include "engine/animation/NiTextKeyExtraData.h"

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class NiAVObject;
class NiControllerManager;
class NiSequence;

class NiControllerSequence : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    enum AnimState : std::int32_t
    {
        Stopped = 0,
        Running = 1,
        EasingIn = 2,
        EasingOut = 3,
        HandingOver = 4,
        TakingOver = 5,
        MorphStarting = 6
    };

    // The five texts of a target id, in record order.
    enum IdPart : std::uint8_t
    {
        OBJECT_NAME = 0,
        PROPERTY_TYPE = 1,
        CONTROLLER_TYPE = 2,
        CONTROLLER_ID = 3,
        INTERPOLATOR_ID = 4,
        ID_PART_COUNT = 5
    };

    struct InterpolatorRecord
    {
        NiInterpolatorPtr m_spInterpolator;
        NiInterpControllerPtr m_spController;
        // Not owned: the blend in the controller's slot while the record is bound.
        NiBlendInterpolator* m_pkBlendInterp = nullptr;
        std::uint8_t m_ucBlendIdx = NiBlendInterpolator::INVALID_INDEX;

        void Clear();
    };

    struct TargetIdRecord
    {
        NiStringPalettePtr m_spPalette;
        std::int32_t m_aiOffsets[ID_PART_COUNT] = {-1, -1, -1, -1, -1};

        // Null for an absent text or an offset that leads nowhere in the palette.
        const char* GetText(IdPart part) const
        {
            return m_spPalette ? m_spPalette->GetText(m_aiOffsets[part]) : nullptr;
        }
        void ClearOffsets();
        bool operator==(const TargetIdRecord& other) const;
    };

    // Palette bytes made per record when a sequence makes its own palette.
    static constexpr std::uint32_t PaletteBytesPerRecord = 320;
    // Target id texts are at most this long.
    static constexpr std::size_t MaxTargetIdLength = 259;

    static NiObject* CreateObject();
    NiControllerSequence() = default;
    // Without a palette an array size above 0 makes one of PaletteBytesPerRecord per record.
    NiControllerSequence(const char* name, std::uint32_t arraySize, std::uint32_t growBy,
                         NiStringPalette* palette = nullptr);
    ~NiControllerSequence() override;

    const char* GetName() const { return m_kName ? m_kName->c_str() : nullptr; }
    void AssignName(const char* name);
    const char* GetAccumRootName() const { return m_kAccumRootName ? m_kAccumRootName->c_str() : nullptr; }
    void AssignAccumRootName(const char* name);
    NiAVObject* GetAccumRoot() const { return m_pkAccumRoot; }

    std::uint32_t GetArraySize() const { return static_cast<std::uint32_t>(m_kRecords.size()); }
    std::uint32_t GetGrowBy() const { return m_uiGrowBy; }
    const InterpolatorRecord& GetRecord(std::uint32_t index) const { return m_kRecords[index]; }
    const TargetIdRecord& GetTargetId(std::uint32_t index) const { return m_kTargetIds[index]; }
    NiStringPalette* GetStringPalette() const { return m_spPalette; }

    float GetWeight() const { return m_fWeight; }
    void SetWeight(float weight) { m_fWeight = weight; }
    NiTextKeyExtraData* GetTextKeys() const { return m_spTextKeys; }
    void SetTextKeys(NiTextKeyExtraData* keys) { m_spTextKeys = keys; }
    // LOOP loops; every other value clamps.
    std::uint32_t GetCycleType() const { return m_uiCycleType; }
    void SetCycleType(std::uint32_t type) { m_uiCycleType = type; }
    float GetFrequency() const { return m_fFrequency; }
    void SetFrequency(float frequency) { m_fFrequency = frequency; }
    float GetPhase() const { return m_fPhase; }
    void SetPhase(float phase) { m_fPhase = phase; }
    float GetBeginKeyTime() const { return m_fBeginKeyTime; }
    float GetEndKeyTime() const { return m_fEndKeyTime; }
    void SetKeyTimes(float begin, float end)
    {
        m_fBeginKeyTime = begin;
        m_fEndKeyTime = end;
    }

    AnimState GetState() const { return m_eState; }
    NiControllerManager* GetOwner() const { return m_pkOwner; }
    void SetOwner(NiControllerManager* owner) { m_pkOwner = owner; }
    NiControllerSequence* GetPartner() const { return m_pkPartner; }
    // Forgets a partner that is about to go (the partner is not counted).
    void ForgetPartner(const NiControllerSequence* partner)
    {
        if (m_pkPartner == partner)
        {
            m_pkPartner = nullptr;
        }
    }
    float GetTimeOffset() const { return m_fOffset; }
    // Sequence time = manager time + offset; lets a caller run two sequences in phase.
    void SetTimeOffset(float offset) { m_fOffset = offset; }
    float GetLastTime() const { return m_fLastTime; }
    float GetLastScaledTime() const { return m_fLastScaledTime; }
    float GetDestinationFrame() const { return m_fDestFrame; }
    // The factors of the last update (1 outside windows).
    float GetEaseFactor() const { return m_fLastEase; }
    float GetWeightFactor() const { return m_fLastWeightFactor; }

    // --- timing ---
    // The key time of a sequence time; with store the accumulation continues from it.
    float SequenceToKeyTime(float sequenceTime, bool store);
    // The time of the first key of exactly that text; -FLT_MAX when there is none.
    float TextKeyTime(const char* text) const;
    // The manager time at which the text key is next reached; -FLT_MAX when there is none.
    float TimeOfTextKey(const char* text, float managerTime);
    bool HasMatchingMorphKeys(const NiControllerSequence* other) const;
    // This sequence's key time matching the other's position at its sequence time, "morph:" key
    // for "morph:" key.
    float MatchMorphKeyTime(NiControllerSequence* other, float otherSequenceTime);

    // --- playing ---
    bool StartPlaying(int priority, bool startOver, float weight, float easeInTime, NiControllerSequence* sync,
                      bool transition);
    bool StopPlaying(float easeOutTime, bool transition);
    bool FadeToHeldFrame(NiControllerSequence* destination, float duration, float destinationFrame, int priority,
                         float sourceWeight, float destinationWeight, NiControllerSequence* sync);
    bool FadeToHeldTextKey(NiControllerSequence* destination, float duration, const char* destinationTextKey,
                           int priority, float sourceWeight, float destinationWeight, NiControllerSequence* sync);
    bool MorphInto(NiControllerSequence* destination, float duration, int priority, float sourceWeight,
                   float destinationWeight);
    void AdvanceToTime(float managerTime, bool updateBlends);
    // Makes a sequence that was just started with an ease-in behave as if it had been easing in
    // for elapsed seconds at time; nothing when its ease window is placed already.
    void BeginEaseAt(float time, float elapsed);
    // The ease window, -FLT_MAX when not placed yet (the end then holds the ease duration).
    float GetEaseStartTime() const { return m_fStartTime; }
    float GetEaseEndTime() const { return m_fEndTime; }

    // --- building and binding ---
    bool AdoptController(const char* targetId, NiTimeController* controller);
    bool RecordControllerSlots(const char* targetId, NiInterpController* controller);
    // The record's index, or -1 when the arrays are full and cannot grow.
    std::int32_t StoreInterpolator(NiInterpolator* interpolator, const TargetIdRecord& targetId);
    NiInterpolatorPtr TakeInterpolatorAt(std::uint32_t index);
    // The record's target id as one text (the caller owns it); empty for a record without
    // interpolator.
    std::optional<std::string> GetTargetIdString(std::uint32_t index) const;
    void ReleaseBindings();
    bool BindToScene(NiAVObject* managerTarget);
    static NiPointer<NiControllerSequence> ConvertOldSequence(NiSequence* old);
    static NiPointer<NiControllerSequence> LoadFromStream(NiStream& stream, std::uint32_t index);
    // Turns the controller records of files before 10.1.0.104 into interpolator records; does
    // nothing for other sequences. The manager calls it before binding, whatever the file order.
    void ConvertLoadedControllers();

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
    void AddToBlends(int priority);
    void RemoveFromBlends();
    void SetBlendValues(float weight, float ease, float time);
    void StopAtOnce();
    // The partner rule: the sequence may follow sync.
    bool MaySyncTo(const NiControllerSequence* sync) const;
    // A key-time span turned back into sequence time; a frequency of 0 leaves it unscaled.
    float Unscale(float span) const { return m_fFrequency != 0.0f ? span / m_fFrequency : span; }
    NiStringPalette* EnsurePalette();
    bool GrowArrays();
    bool TakeOverTransformControllers(NiAVObject* managerTarget);
    void ReadRecords(NiStream& stream, std::uint32_t count);
    void ReadOlderLayout(NiStream& stream);

    std::optional<std::string> m_kName;
    std::uint32_t m_uiGrowBy = 0;
    std::vector<InterpolatorRecord> m_kRecords;
    std::vector<TargetIdRecord> m_kTargetIds;
    float m_fWeight = 1.0f;
    NiTextKeyExtraDataPtr m_spTextKeys;
    std::uint32_t m_uiCycleType = NiTimeController::LOOP;
    float m_fFrequency = 1.0f;
    float m_fPhase = 0.0f;
    float m_fBeginKeyTime = FLT_MAX;
    float m_fEndKeyTime = -FLT_MAX;
    float m_fLastTime = -FLT_MAX;
    float m_fAccumTime = -FLT_MAX;
    float m_fLastScaledTime = -FLT_MAX;
    NiControllerManager* m_pkOwner = nullptr;
    AnimState m_eState = Stopped;
    float m_fOffset = -FLT_MAX;
    float m_fStartTime = -FLT_MAX;
    float m_fEndTime = -FLT_MAX;
    float m_fDestFrame = -FLT_MAX;
    NiControllerSequence* m_pkPartner = nullptr;
    std::optional<std::string> m_kAccumRootName;
    NiAVObject* m_pkAccumRoot = nullptr;
    NiStringPalettePtr m_spPalette;
    float m_fLastEase = 1.0f;
    float m_fLastWeightFactor = 1.0f;
    // Files before 10.1.0.104: a controller per record, converted once every object is linked.
    std::vector<NiTimeControllerPtr> m_kLoadedControllers;
    bool m_bOlderRecordsPending = false;
};

using NiControllerSequencePtr = NiPointer<NiControllerSequence>;
