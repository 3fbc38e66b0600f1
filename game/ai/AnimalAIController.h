#pragma once
// The animals' actor controller ("animalai"). One object serves every animal; each animal's state
// lives in its own variables. The controller decides what an animal does next (eat, drink, rest,
// play, mate, give birth, die) and writes navigation requests; the navigation calls back when an
// action starts, is blocked or reaches a way point.
//
// Files: the states and the update in AnimalAIController.cpp, the judging of satisfiers and the
// actions at them in AnimalNeeds.cpp and AnimalActions.cpp, reproduction in
// AnimalReproduction.cpp, growth, ageing and death in AnimalGrowth.cpp, contentment and training
// in AnimalSatisfaction.cpp, threats, flight and fighting in AnimalThreats.cpp.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/GameActorController.h"

#include <cstdint>
#include <string>

class MessageSystem;

class AnimalAIController : public GameActorController
{
public:
    // The animal states beyond the actor's own.
    static constexpr std::int32_t kStateWalkToPartner = 6;
    static constexpr std::int32_t kStateGiveBirth = 19;
    // The path-query budgets of one decision and of one walking update.
    static constexpr std::int32_t kDecideQueryBudget = 10;
    static constexpr std::int32_t kWalkQueryBudget = 6;

    AnimalAIController() = default;
    ~AnimalAIController() override = default;

    // --- Settings ---

    // "usescale" (how fast an animal wears down what it consumes) and "hitstrengthfactor" (the
    // damage of a hit), both 1.0 without a settings object; a missing key is added with 1.0.
    bool ReadActorSettings() override;
    float GetUseScale() const { return m_useScale; }
    float GetHitStrengthFactor() const { return m_hitStrengthFactor; }

    // --- Lifecycle and states ---

    // The actor's attach, then the fur dirt once.
    bool AttachObject(const GameObjectPtr& object) override;
    // Fur dirt, growth, satisfaction, training level, the sale value, then the actor's update
    // (indicator and state machine) — also for a network client's or a replay's animals. A young
    // replaced by its grown-up form ends the update: the old object is gone.
    void UpdateObject(const GameObjectPtr& object) override;
    // The animal's states 0-6, 16, 18, 19 and 22 on the update message; nothing on a network
    // client or during a replay.
    bool OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                        std::int32_t state) override;

    // --- Needs and actions ---

    // The action animation with which the interactor serves the need, and how much it offers;
    // 0 and amount 0 when it cannot.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    // The action is about to start: partners are told to react, the avatar's food is eaten (and
    // the animal adopted), fights become pursuits; the animal may change the animation.
    void OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t& animation) override;
    // The action goes on (true) or ends with a new state request (false).
    bool UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation) override;
    // The actor's feedback, then the animal gets up, releases its partner or stops the satisfier;
    // after mating conception is tried.
    bool OnNeedSatisfied(const GameObjectPtr& object, NeedCode need) override;
    // Consuming wears the satisfier down (hand-fed milk is paid for, grazed cells wear), then the
    // actor's skill progress.
    void UpdateSkillProgress(const GameObjectPtr& object, NeedCode need, float amount) override;
    // A blocked animal decides anew; a running animal that collides stops.
    void OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                       std::int32_t& animation) override;
    void OnCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                        std::int32_t& animation) override;
    // Animals do not act at way points: the way-point animations become standing.
    void OnWaypoint(const GameObjectPtr& object, const GameObjectPtr& waypoint, AnimCode animation) override;
    // An animal whose rest satisfaction is urgent lies down where it stands when it can.
    virtual bool RestIfTired(const GameObjectPtr& object);
    // The fur dirt shown in the stable: the alpha of COLORFORTEXSET2 from SATCLEANFUR, GLOSSINESS 1.
    static void UpdateFurDirt(const GameObjectPtr& object);

    // --- Predicates ---

    // Still young enough to drink milk: LIFECOUNT below DURATIONLACTATION months of 30 game days.
    // False without either variable.
    static bool IsSuckling(const GameObjectPtr& animal);
    // GESTATIONCOUNT runs (is not -1); false without it.
    static bool IsPregnant(const GameObjectPtr& animal);
    // Both have the string KIND and the two are equal.
    static bool IsSameKind(const GameObjectPtr& a, const GameObjectPtr& b);
    // The short SEX of both is equal (a missing SEX reads as 0).
    static bool IsSameSex(const GameObjectPtr& a, const GameObjectPtr& b);
    // The animal's first linked object plays a mounted animation on it (its INTERACTORID is the
    // animal).
    static bool IsCarryingRider(const GameObjectPtr& object);
    // A water animal outdoors whose ground lies at or above the height it swims at.
    static bool IsStrandedOnLand(const GameObjectPtr& object);

    // --- Satisfaction and training (AnimalSatisfaction.cpp) ---

    // SATISFACTION (only when the animal has it) from its low needs, a stranded water animal, a
    // threat in sight, the environment satisfactions, HEAT and disease.
    virtual void UpdateSatisfaction(const GameObjectPtr& object);
    // TRAINLEVEL := the mean satisfaction of the training needs the animal has; 0 without any.
    virtual void UpdateTrainLevel(const GameObjectPtr& object);
    // The means for the information panels (milk alone while suckling; food; fur, hooves and
    // teeth care); 0 when the animal has none of the needs.
    static float GetFoodSatisfaction(const GameObjectPtr& object);
    static float GetCareSatisfaction(const GameObjectPtr& object);

    // --- Threats, flight and fighting (AnimalThreats.cpp) ---

    // A living, stronger carnivore of another kind that is no egg, for an animal with
    // ESCAPEDISTANCE.
    bool IsThreatenedBy(const GameObjectPtr& object, const GameObjectPtr& other) override;
    // The id of the first listed threat within ESCAPEDISTANCE cells; 0 when none.
    virtual std::uint32_t FindEscapeTarget(const GameObjectPtr& object);
    // Runs from the first threat in range: a path away, else a side step and a turn to run.
    // True when a flight started; at most one path search per call.
    bool Flee(const GameObjectPtr& object);
    // Hits the prey when it is within reach, else runs after it (animation 121, WalkToPartner).
    virtual bool PursuePrey(const GameObjectPtr& object, const GameObjectPtr& victim, std::int32_t& animation);
    // A hit when the step of reach along the attacker's heading is blocked by the victim: the
    // victim plays its hurt animation and loses SATREST; it may be cut, injured or left to die.
    virtual bool Injure(const GameObjectPtr& object, const GameObjectPtr& victim);

    // --- Reproduction, growth, ageing and death (AnimalReproduction.cpp, AnimalGrowth.cpp) ---

    // Age and gestation advance; a young of puberty age is replaced by its grown-up form.
    virtual void UpdateGrowth(const GameObjectPtr& object);
    // True when the animal dies now (the cause is named to the player).
    virtual bool Die(const GameObjectPtr& object);
    // Whole game days of the running pregnancy still to go; 0 past the term.
    static std::int32_t GetRemainingGestationDays(const GameObjectPtr& object);
    // State 19 on the update message: the births, then the pregnancy ends and the mother decides.
    void GiveBirth(const GameObjectPtr& object);
    // State 18 on the update message: the body decays, is removed at the end and may leave a
    // cadaver.
    void DecayBody(const GameObjectPtr& object);
    // After a mating with the partner: the mother may conceive.
    void TryConception(const GameObjectPtr& object, const GameObjectPtr& partner);

    // --- Breeding and ageing helpers (AnimalReproduction.cpp, AnimalGrowth.cpp) ---

    // The most young one birth yields: a damaged MINBIRTH or MAXBIRTH would otherwise create
    // thousands of objects in one tick.
    static constexpr std::int32_t kMaxYoungPerBirth = 16;

    // The animal has the need value of mating (NEEDCOPULATE): a grown-up that can breed.
    static bool CanBreed(const GameObjectPtr& object);
    // The mother's GESTATIONCOUNT starts at 0; MUTATEDFERTILIZATION takes the father's MUTATED.
    static void StartPregnancy(const GameObjectPtr& father, const GameObjectPtr& mother);
    // GESTATIONCOUNT -1 and MUTATEDFERTILIZATION false.
    static void EndPregnancy(const GameObjectPtr& mother);
    // A running pregnancy (count 0 or more) advances by the ticks.
    static void AdvanceGestation(const GameObjectPtr& object, std::int64_t ticks);
    // Still an egg: LIFECOUNT below DURATIONHATCH months (never without DURATIONHATCH).
    static bool IsEgg(const GameObjectPtr& object);
    // Whole game days until the egg hatches; 0 once hatched or without DURATIONHATCH.
    static std::int32_t GetRemainingHatchDays(const GameObjectPtr& object);
    // The animal has DURATIONLACTATION.
    static bool HasLactation(const GameObjectPtr& object);
    // AGEDEAD above 0 and LIFECOUNT at least AGEDEAD years of 360 game days.
    static bool IsTooOld(const GameObjectPtr& object);
    // The number of young of one birth, from MINBIRTH to MAXBIRTH with the smallest count
    // favoured, at most kMaxYoungPerBirth; MINBIRTH when it lies above MAXBIRTH (logged).
    static std::int32_t DrawBirthCount(const GameObjectPtr& mother);
    // One pass of a birth: the young's type (mutated or not), texture and place, created with
    // its messages and statistics; null when the pass yields none.
    static GameObjectPtr BearYoung(const GameObjectPtr& mother);
    // Puberty: the young is replaced by an object of its grown-up type that takes over its name,
    // health, training, satisfactions, attachments and texture. The adult, or null when the
    // young stays (no type, a crowded spot, a failed creation).
    static GameObjectPtr GrowUp(const GameObjectPtr& young);
    // The cause of death named to the player: the first of injury, illness, heat, cold, old
    // age, thirst, starvation, else debility.
    static const wchar_t* CauseOfDeath(const GameObjectPtr& object);

    // --- Status messages, idling, following and shelter (AnimalStatus.cpp, AnimalIdle.cpp) ---

    // Count 0 (every update): the care indication shows the animal's most pressing problem, or
    // nothing. Count n > 0 (the information panel): the animal's local messages are rebuilt with
    // at most n problems in the same order, "happy" when none bothers it. Decorative animals
    // show and list nothing.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t count) override;
    // Local messages of the object with parameters: a text and a value, a value, two counts (the
    // numbers as decimal texts). Nothing without a message system or for id 0.
    static void AddLocalMessageWithText(MessageSystem* messages, const std::wstring& label, std::uint32_t id,
                                        const std::wstring& text, float value);
    static void AddLocalMessageWithValue(MessageSystem* messages, const std::wstring& label, std::uint32_t id,
                                         float value);
    static void AddLocalMessageWithCounts(MessageSystem* messages, const std::wstring& label, std::uint32_t id,
                                          std::uint32_t a, std::uint32_t b);
    // The animal keeps beside its keeper or the avatar (its first linked object) while that is in
    // its area: back to its side when too far or when it moves, else a need search or a turn
    // towards it. True when the animal set off or turned.
    virtual bool FollowLinkedObject(const GameObjectPtr& object);
    // Nothing while mounted; a healthy animal that feels hot (HEAT above 0.25) or cold (below
    // -0.25) first seeks a roofed or an enclosed building through its listed doors; else the
    // actor's need search.
    bool SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool cellsOnly) override;
    // An idle goes on; else the first that acts of: breaking out when unhappy, begging from the
    // avatar, cooling off, swimming, keeping to the herd, roaming near food; else the actor's idle.
    bool IdleOrWander(const GameObjectPtr& object) override;
    // A healthy outdoor animal in weather worse than it bears goes to a roofed building through
    // its listed doors.
    bool SeekShelter(const GameObjectPtr& object);
    // Arrived at a building: a free mounted place when it wants to relax or shelter, else the
    // building's most urgent action inside it. False for a sick animal.
    bool EnterIndoorPlace(const GameObjectPtr& object, const GameObjectPtr& building);
    // In a mounted place: relaxing or hanging on (stay false) while the need is urgent; false
    // when the animal should stand up.
    bool UpdateMountedIdle(const GameObjectPtr& object, const GameObjectPtr& place, bool& stay);
    // Arrived in a mounted place: it relaxes, sits out the weather or the heat or cold (true);
    // else it gives the place back and steps out at the building's door (false).
    bool UpdateMountedArrival(const GameObjectPtr& object, const GameObjectPtr& place, bool& stay);

private:
    // The animal's states on the update message (AnimalAIController.cpp).
    bool OnGlobalUpdate(const GameObjectPtr& object);
    bool OnDecideUpdate(const GameObjectPtr& object);
    bool OnSeekInteractorUpdate(const GameObjectPtr& object);
    bool OnWalkUpdate(const GameObjectPtr& object);
    bool OnWalkToPartnerUpdate(const GameObjectPtr& object);
    // After a successful need search in Decide or Walk: a partner is told to wait and run to
    // (WalkToPartner); anything else is walked to (or run to, a feeder).
    void ApplyPartnerRule(const GameObjectPtr& object, NeedCode need, bool fromDecide);
    // A flight started: run, walking the path away (Walk) or turned on the spot (Interact).
    void RunFromThreat(const GameObjectPtr& object);

    // ESCAPEDISTANCE is present and not negative; a negative one is reported once and sees
    // nothing (AnimalThreats.cpp).
    bool HasEscapeDistance(const GameObjectPtr& object);

    float m_useScale = 1.0f;
    float m_hitStrengthFactor = 1.0f;
    bool m_reportedBadEscapeDistance = false;
};
