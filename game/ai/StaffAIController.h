#pragma once
// The park's employees ("staffai"; the keeper, gardener, mechanic, veterinarian and cleaner derive
// from it). One object serves every staff member; each member's state lives in its own variables.
// A member finds its work through the need 53 (work) candidate lists, walks to the best job,
// plays the job's animation there and lets its kind change the job object (ApplyWork) until the
// job is done. Each member works inside the area of its work-area object (linked object 0): every
// influence question is answered from that object, and a member without work walks back to it.
//
// Files: attach, update, the states and the work cycle in StaffAIController.cpp; the work area's
// influence answers and the walk back in StaffWorkArea.cpp; the player's job requests and the
// colleague check in StaffJobs.cpp; the satisfaction and the status frame in StaffStatus.cpp; the
// tool frame in StaffTools.cpp.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/GameActorController.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>

// The need-53 candidate list a colleague check reads: the job objects that are not actors
// (LISTWORK with LISTWORKVALUE) or the animals (LISTWORKACTOR with LISTWORKACTORVALUE).
enum class StaffJobList
{
    Objects,
    Animals,
};

class StaffAIController : public GameActorController
{
public:
    // The animations of the work cycle the states look at.
    static constexpr AnimCode kAnimHang = 161;
    static constexpr AnimCode kAnimWait = 113;
    static constexpr AnimCode kAnimWaterWait = 139;
    static constexpr AnimCode kAnimRest = 202;
    static constexpr AnimCode kAnimWaterRest = 138;
    static constexpr AnimCode kAnimHeal = 302;
    static constexpr AnimCode kAnimWaterHeal = 320;
    static constexpr AnimCode kAnimFeedMilk = 424;
    static constexpr AnimCode kAnimWaterFeedMilk = 325;
    static constexpr AnimCode kAnimStroke = 412;
    static constexpr AnimCode kAnimAmused = 209;
    static constexpr AnimCode kAnimHighEatMilk = 169;
    static constexpr AnimCode kAnimWaterEatMilk = 166;
    static constexpr AnimCode kAnimEatMilk = 168;
    static constexpr AnimCode kAnimGoDoor = 107;
    // The need every job serves.
    static constexpr NeedCode kNeedWork = 53;

    StaffAIController() = default;
    ~StaffAIController() override = default;

    // --- Lifecycle and states ---

    // Skill lists brought to the length of SKILLLIST (cut, or padded with 0.0 and false), the
    // salary from the economy, then the actor's attach (whose answer it gives).
    bool AttachObject(const GameObjectPtr& object) override;
    bool DetachObject(const GameObjectPtr& object) override;
    // The satisfaction first, so that the states decide on a current one; then the actor update.
    void UpdateObject(const GameObjectPtr& object) override;
    // The work cycle: states 0, 1, 2, 3, 5, 7, 16, 18 and 22 on the update message, replacing the
    // actor's handlers entirely. Nothing (handled) on a network client or during a replay.
    bool OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                        std::int32_t state) override;

    // --- The work area (linked object 0) ---
    // Without the area object every answer is "none": no radius, an invalid centre (cell -1), no
    // rectangle, nothing inside; the setters write nothing.

    bool HasInfluenceRadius(const GameObjectPtr& object) override;
    // The area's anchor plus its INFLUENCEOFFSET, snapped to the centre of the terrain cell there.
    PathPosition GetInfluencePosition(const GameObjectPtr& object) override;
    float GetInfluenceRadius(const GameObjectPtr& object) override;
    void SetInfluenceRadius(const GameObjectPtr& object, float radius) override;
    float GetMaxInfluenceRadius(const GameObjectPtr& object) override;
    // Only when the area object has both INFLUENCERECTWIDTH and INFLUENCERECTHEIGHT.
    bool HasInfluenceRect(const GameObjectPtr& object) override;
    float GetInfluenceRectWidth(const GameObjectPtr& object) override;
    float GetInfluenceRectHeight(const GameObjectPtr& object) override;
    void SetInfluenceRectWidth(const GameObjectPtr& object, float width) override;
    void SetInfluenceRectHeight(const GameObjectPtr& object, float height) override;
    // Inside the rectangle (half sides truncated to whole units) or the square of half side
    // INFLUENCERADIUS around the centre; a size that is not a finite number in range is logged
    // and counts as no area (nothing inside).
    bool IsCellInInfluence(const GameObjectPtr& object, const PathPosition& position) override;
    // A member outside its area (not idling, not at its post) walks back to the area object's
    // anchor; true when that walk was planned with more than one path point left.
    bool ReturnToWorkArea(const GameObjectPtr& object);

    // --- Jobs ---

    // The start of a job's animation: healing lays an animal down, milk feeding makes it drink,
    // stroking amuses it; an animation that cannot be played here becomes standing.
    void OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t& animation) override;
    // State 16: at least one play of the work animation, and on while ApplyWork asks for more.
    bool UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation) override;
    void OnAnimationChanged(const GameObjectPtr& object, std::int32_t newAnimation, std::int32_t oldAnimation) override;
    // No job here (amount 0, animation 0): every kind says which objects are its jobs.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    AnimCode FindCellAction(const GameObjectPtr& object, const PathPosition& cell, float heading,
                            float& amount) override;
    AnimCode GetCellActionForNeed(const GameObjectPtr& object, const PathPosition& cell, float heading, NeedCode need,
                                  float& amount) override;
    // The actor's approach; when it starts, the job's tools are equipped and the member hurries.
    bool ApproachInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation) override;
    // The staff member attached to this controller best rated for the job whose work area holds
    // it (ties: the earlier one), provided it can reach the job; none otherwise.
    void FindJobTarget(GameObjectPtr& staff, const GameObjectPtr& job, AnimCode animation) override;
    // The status frame: 0 = the indicator (only the first problem), above 0 = up to that many
    // local messages, then "happy" when the kind allows it. The base has no problem rules.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum) override;

    // --- The operations every kind fills in ---

    // SATISFACTION from the work need: 1.0 above half satisfied, down to 0.75 without work.
    virtual void UpdateSatisfaction(const GameObjectPtr& object);
    // One update of work at the job object; true while the work goes on. Here: false.
    virtual bool ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job);
    // Puts the tools of the animation's job into the member's grips. Here: nothing.
    virtual void EquipItems(const GameObjectPtr& object, AnimCode animation);

    // --- The walks of the work cycle ---

    // To the place where the job on the interactor is done: its "interactoroffset"/
    // "interactorheading" of the job animation when that lies on the mesh, else where the member
    // stands with the indoor direction rules (then true whatever the path search answers).
    bool GoToWorkPlace(const GameObjectPtr& object, const GameObjectPtr& interactor);
    // To the entrance of the tunnel, bridge or catwalk piece linked with the interactor.
    bool GoToPassage(const GameObjectPtr& object, const GameObjectPtr& interactor);

    // Another active member of the same KIND lists the job with a value above 0.
    static bool IsJobCoveredByColleague(const GameObjectPtr& staff, std::uint32_t jobId, StaffJobList list);

protected:
    // The status frame's problem report: the indicator shows it (true: stop), or one local
    // message is posted with the job's OBJECTNAME and count rises (true when it reached maximum).
    static bool ReportStaffProblem(const GameObjectPtr& staff, std::string_view label, const GameObjectPtr& job,
                                   std::int32_t maximum, std::int32_t& count);
    // The status frame's start: the indicator or the local messages cleared.
    static void ClearStaffStatus(const GameObjectPtr& staff, std::int32_t maximum);
    // The status frame's end: "happy" in message mode.
    static void PostStaffHappy(const GameObjectPtr& staff, std::int32_t maximum);
    // The tool frame: the default inventory when the member has none, then the left and right
    // items (empty: that grip is emptied); a missing item is logged to the console as
    // "<logName>: could not equip item (<name>), item is not in inventory".
    static void EquipStaffTools(const GameObjectPtr& staff, std::string_view left, std::string_view right,
                                std::string_view logName);
    // The value entry beside the first entry of the list that holds the job's id (0 when absent).
    static float JobListValue(const GameObjectPtr& staff, std::uint32_t jobId, StaffJobList list);

private:
    // The animal interactor waits for the member (113, and its state 5).
    static void MakeAnimalWait(const GameObjectPtr& object, const GameObjectPtr& animal);
    // Whether the member should hurry to the interactor: it is unhappy, or an empty waste
    // container or an empty feeder.
    static bool ShouldHurryTo(const GameObjectPtr& interactor);
    // A job was found: the walk's animation (hurried to urgent jobs) and the job's tools.
    void SetOffToJob(const GameObjectPtr& object, const GameObjectPtr& interactor);
    bool OnDecide(const GameObjectPtr& object);
    bool OnSeekInteractor(const GameObjectPtr& object);
    bool OnWalk(const GameObjectPtr& object);
    // Logs, once per area object, an area size that is not a finite number in range.
    void ReportBadWorkArea(const GameObjectPtr& object, const wchar_t* what);

    // The area objects whose bad size has been logged.
    std::unordered_set<std::uint32_t> m_reportedWorkAreas;
};
