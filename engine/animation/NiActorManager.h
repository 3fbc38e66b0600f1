#pragma once
// The animations of one actor as a small state machine over its KFM description: the game asks
// for a target sequence by id, and the manager moves there by the transition the description
// allows (a blend at a text key, a morph, a cross-fade or a chain through other sequences), lets
// extra sequences play on top, and tells the game when sequences start, end and reach text keys
// through a timeline of predicted events.
#include "engine/animation/NiControllerManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/animation/NiKFMTool.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cfloat>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class NiAVObject;
class NiBinaryStream;
class NiStream;
class NiBoneLODController;

class NiActorManager : public NiRefObject
{
public:
    using SequenceID = std::uint32_t;
    // No sequence; in callback registrations, any sequence.
    static constexpr SequenceID INVALID_SEQUENCE_ID = 0xFFFFFFFEu;
    static constexpr SequenceID ANY_SEQUENCE_ID = 0xFFFFFFFFu;
    // A chain stays this long less than "until the end key", so the next step can blend at it.
    static constexpr float ChainEndLead = 0.0333f;
    // Due events kept for a receiver not set yet; older ones are dropped.
    static constexpr std::size_t MaxHeldEvents = 256;

    enum TransitionState : std::int32_t
    {
        NO_TRANSITION = 0,
        BLENDING = 1,
        MORPHING = 2,
        CROSSFADING = 3
    };

    enum EventType : std::int32_t
    {
        ANIM_ACTIVATED = 0,
        ANIM_DEACTIVATED = 1,
        TEXT_KEY_EVENT = 2,
        END_OF_SEQUENCE = 3
    };

    // The game's receiver of the actor's events; times are the update's and the event's.
    class CallbackObject
    {
    public:
        virtual ~CallbackObject() = default;
        virtual void SequenceActivated(NiActorManager* manager, SequenceID id, float currentTime, float eventTime) = 0;
        virtual void SequenceDeactivated(NiActorManager* manager, SequenceID id, float currentTime,
                                         float eventTime) = 0;
        virtual void TextKeyReached(NiActorManager* manager, SequenceID id, const char* textKey, float currentTime,
                                    float eventTime) = 0;
        virtual void EndOfSequence(NiActorManager* manager, SequenceID id, float currentTime, float eventTime) = 0;
    };

    class CallbackData : public NiRefObject
    {
    public:
        CallbackData(EventType type, SequenceID id, const char* textKey)
            : m_eEventType(type), m_uiSequenceID(id),
              m_kTextKey(textKey ? std::optional<std::string>(textKey) : std::nullopt)
        {
        }
        const char* GetTextKey() const { return m_kTextKey ? m_kTextKey->c_str() : nullptr; }

        EventType m_eEventType;
        SequenceID m_uiSequenceID;
        std::optional<std::string> m_kTextKey;
    };

    struct TimelineData
    {
        float m_fTime;
        EventType m_eEventType;
        SequenceID m_uiSequenceID;
        // Keeps the registration (and so its key) while the event waits.
        NiPointer<CallbackData> m_spCallback;
        const char* m_pcTextKey;
    };

    struct CompletionInfo
    {
        float m_fDestStartFrame = 0.0f;
        float m_fCompletion = 0.0f;
        float m_fSourceFrame = 0.0f;
        const NiKFMTool::TextKeyPair* m_pkPair = nullptr;
    };

    ~NiActorManager() override;

    // --- creation and loading ---
    // The actor described by the KFM file open in file (path: the file's name in the program's
    // form, whose folder resolves the files it names); stream loads the model and sequences, or
    // a temporary one does. Null, with the reason logged, when anything is missing.
    static NiPointer<NiActorManager> CreateFromKFMFile(NiBinaryStream& file, const char* path, bool cumulative,
                                                       bool loadAllSequences, NiStream* stream);
    static NiPointer<NiActorManager> CreateForTool(NiKFMTool* tool, const char* path, bool cumulative,
                                                   bool loadAllSequences, NiStream* stream);
    bool LoadAllSequences(NiStream* stream);
    bool ReadSequenceFiles(SequenceID id, bool loadFile, NiStream* stream);
    bool DiscardSequence(SequenceID id);
    NiPointer<NiActorManager> CloneActor();

    // --- playing ---
    bool SetTargetSequence(SequenceID id);
    bool RequestSequence(SequenceID id, bool keepProgress, bool synchronize);
    bool StartExtraSequence(SequenceID id, int priority, bool startOver, float weight, float easeInTime,
                            SequenceID synchronizeTo = INVALID_SEQUENCE_ID);
    bool StopExtraSequence(SequenceID id, float easeOutTime);
    void Reset();
    NiControllerSequence* GetSequence(SequenceID id) const;
    void UpdateAtTime(float time);

    // --- events ---
    void SetCallbackObject(CallbackObject* receiver) { m_pkCallbackObject = receiver; }
    CallbackObject* GetCallbackObject() const { return m_pkCallbackObject; }
    void AddEventCallback(EventType type, SequenceID id = ANY_SEQUENCE_ID, const char* textKey = nullptr);
    void DropEventCallback(EventType type, SequenceID id = ANY_SEQUENCE_ID, const char* textKey = nullptr);
    void RebuildTimeline();
    const std::vector<TimelineData>& GetTimeline() const { return m_kTimeline; }
    float GetNextEventTime() const { return m_fNextEventTime; }

    // --- state ---
    NiKFMTool* GetKFMTool() const { return m_spKFMTool; }
    NiAVObject* GetNIFRoot() const { return m_spNIFRoot; }
    NiAVObject* GetActorRoot() const;
    NiControllerManager* GetControllerManager() const { return m_spManager; }
    NiBoneLODController* GetBoneLODController() const { return m_spBoneLOD; }
    SequenceID GetTargetID() const { return m_uiTargetID; }
    SequenceID GetCurrentID() const { return m_uiCurrentID; }
    SequenceID GetNextID() const { return m_uiNextID; }
    NiControllerSequence* GetCurrentSequence() const { return m_pkCurrentSequence; }
    NiControllerSequence* GetNextSequence() const { return m_pkNextSequence; }
    TransitionState GetTransitionState() const { return m_eTransitionState; }
    bool IsBlendPending() const { return m_bBlendPending; }
    float GetTransitionStartTime() const { return m_fTransStartTime; }
    float GetTransitionEndTime() const { return m_fTransEndTime; }
    float GetCurrentTime() const { return m_fTime; }
    bool IsChainActive() const { return m_bChainActive; }
    const std::vector<SequenceID>& GetExtraIDs() const { return m_kExtraIDs; }
    std::vector<SequenceID> GetLoadedIDs() const;

private:
    explicit NiActorManager(NiKFMTool* tool);
    bool Initialize(bool cumulative, NiStream& stream);
    // Adopts the sequence of the id's animation index from what the stream holds.
    bool AdoptFromStream(SequenceID id, NiStream& stream);
    bool IsExtra(SequenceID id) const;
    void EndChain();
    // Starts the transition from the current sequence towards desired; false when none starts.
    bool StartTransition(SequenceID desired);

    // --- events ---
    void AddTimelineEvent(CallbackData& callback, SequenceID id);
    void FireDueEvents();
    void FireActivatedNow();
    void FireDeactivatedNow();
    void FireEvent(const TimelineData& event);

    // --- predictions ---
    struct ChainStep
    {
        SequenceID m_uiID;
        // The frame at which the sequence takes over, the world time it does so, the frame at
        // which it is left and the world time at which it starts to leave.
        float m_fStartFrame;
        float m_fTakeOver;
        float m_fLeaveFrame;
        float m_fLeaveTime;
        bool m_bLeft;
    };
    float PredictActivationTime(SequenceID id);
    float PredictDeactivationTime(SequenceID id);
    float PredictTextKeyTime(SequenceID id, const char* textKey);
    // The running transition's destination and the chain ahead, step by step.
    void StepChain(std::vector<ChainStep>& steps);
    float StayFrames(NiControllerSequence& sequence, float duration, float startFrame) const;
    bool PredictTransition(NiControllerSequence& source, NiControllerSequence& destination,
                           const NiKFMTool::Transition& transition, float startFrame, float leaveFrame,
                           CompletionInfo& info);
    const NiKFMTool::TextKeyPair* FindNextTextKeyPair(NiControllerSequence& source,
                                                      const NiKFMTool::Transition& transition, float frame,
                                                      float& keyFrame) const;

    NiKFMToolPtr m_spKFMTool;
    NiPointer<NiAVObject> m_spNIFRoot;
    NiControllerManagerPtr m_spManager;
    NiPointer<NiBoneLODController> m_spBoneLOD;
    CallbackObject* m_pkCallbackObject = nullptr;
    SequenceID m_uiTargetID = INVALID_SEQUENCE_ID;
    float m_fTime = -FLT_MAX;
    bool m_bTimelineDirty = false;
    float m_fNextEventTime = FLT_MAX;
    TransitionState m_eTransitionState = NO_TRANSITION;
    bool m_bBlendPending = false;
    float m_fTransStartTime = FLT_MAX;
    float m_fTransEndTime = -FLT_MAX;
    float m_fSourceTimeAtStart = -FLT_MAX;
    const char* m_pcTargetKey = nullptr;
    SequenceID m_uiCurrentID = INVALID_SEQUENCE_ID;
    NiControllerSequence* m_pkCurrentSequence = nullptr;
    SequenceID m_uiNextID = INVALID_SEQUENCE_ID;
    NiControllerSequence* m_pkNextSequence = nullptr;
    bool m_bChainActive = false;
    float m_fChainStepTime = -FLT_MAX;
    std::vector<SequenceID> m_kChainIDs;
    std::vector<float> m_kChainDurations;
    std::map<SequenceID, NiControllerSequencePtr> m_kSequences;
    std::vector<NiPointer<CallbackData>> m_kCallbacks;
    std::vector<TimelineData> m_kTimeline;
    std::vector<SequenceID> m_kExtraIDs;
};

using NiActorManagerPtr = NiPointer<NiActorManager>;
