#pragma once
// The visitors' actor controller ("visitorai"). One object serves every visitor; each visitor's
// state lives in its own variables. A visitor decides what to do next from its needs, its hand
// item, threats, its satisfaction, the park's ways and the way cells it walked lately, and writes
// navigation requests; the navigation calls back when a move is blocked or runs into something.
//
// Files: the settings, the update, the states and the reactions to blocks and collisions in
// VisitorAIController.cpp; the needs and the actions at interactors in VisitorNeeds.cpp and
// VisitorActions.cpp; flight, rest, riots, wandering and the ways in VisitorFlight.cpp and
// VisitorWays.cpp; boarding, riding and seats in VisitorBoarding.cpp and VisitorRiding.cpp;
// purchases and satisfaction in VisitorPurchases.cpp and VisitorSatisfaction.cpp; status messages,
// the guest book and leaving in VisitorStatus.cpp and VisitorGuestBook.cpp.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/GameActorController.h"

#include <cstdint>
#include <string>
#include <vector>

class VisitorAIController : public GameActorController
{
public:
    // The visitor states beyond the actor's own.
    static constexpr std::int32_t kStateBackToDecide = 7;
    static constexpr std::int32_t kStateReachStructure = 10;
    static constexpr std::int32_t kStateLeaveStructure = 11;
    // The path-query budget of one decision and of one walking update.
    static constexpr std::int32_t kQueryBudget = 4;
    // The bounds of "randomwayturnangle", in degrees.
    static constexpr float kMaxRandomWayTurnAngle = 90.0f;

    VisitorAIController() = default;
    ~VisitorAIController() override = default;

    // --- Settings ---

    // "usescale" (1.0: how fast a visitor uses up what it consumes), "acceptedsatisfaction" (0.0:
    // the satisfaction a visitor accepts before it leaves) and "randomwayturnangle" (0.0 degrees,
    // kept within +-90 although no behaviour turns by it: settings files name it). A missing key
    // is added with its default; a value that is not a number keeps the default. Always true.
    bool ReadActorSettings() override;
    float GetUseScale() const { return m_useScale; }
    float GetAcceptedSatisfaction() const { return m_acceptedSatisfaction; }
    float GetRandomWayTurnAngle() const { return m_randomWayTurnAngle; }

    // --- Lifecycle ---

    // False for a null visitor; else the actor's attach. A longest wait or a planned visit of no
    // time is reported once per controller (it rates waiting 1 and the visit never ends by time).
    bool AttachObject(const GameObjectPtr& object) override;
    // The satisfaction, the weather items and the hand layer, VISITTIME advanced by the update
    // interval, then the actor's update (indicator and state machine) — all but the last also for
    // a network client's or a replay's visitors.
    void UpdateObject(const GameObjectPtr& object) override;

    // --- States and the navigation's calls back ---

    // The visitor's states 0-5, 7, 10, 11, 16, 18 and 22 on the update message, and the consumed
    // posted message of the global state; nothing on a network client or during a replay.
    bool OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                        std::int32_t state) override;
    // A deciding visitor keeps walking when the wanted heading lies within its TURNTOLERANCE
    // (degrees), turns on the spot when it does not, and steps away from its own place when it
    // wants no heading or already faces it; anyone else decides anew. Nothing without visitor or
    // blocker.
    void OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                       std::int32_t& animation) override;
    // A running visitor that runs into something drops its target and decides anew.
    void OnCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                        std::int32_t& animation) override;
    // A child (DEFAULTAGE below 18) runs to a ride or a toilet while that need's satisfaction is
    // 0.75 or less; everyone else walks.
    static bool HurriesToNeed(const GameObjectPtr& visitor, NeedCode need);

    // --- Queries other systems ask ---

    // A visitor that has just come into the park sets off: standing, held on the ground, and its
    // state machine heading for its first state of the visit.
    static void StartVisitor(const GameObjectPtr& visitor);

    // --- Boarding, riding and seats (VisitorBoarding.cpp, VisitorRiding.cpp) ---
    // Ids in WAITLIST and the seat counts outlive the visitors they count: every id is looked up
    // again when it is used, and no visitor pointer is kept from one step to the next.

    // Takes the first free mount node behind the occupied ones (the front node when all are free;
    // only nodes that have a name) when the visitor buys something there, or wants one of toilet,
    // watch, ride or entertainment that the ride serves (an offer above 0 unless
    // needsPositiveOffer is false), or seeks shelter. The node's count rises, the visitor joins
    // the WAITLIST and sits down with the ride's ANIMMOUNTED.
    bool TryEnterRide(const GameObjectPtr& object, const GameObjectPtr& ride, bool needsPositiveOffer) override;
    // What a visitor does on reaching an interactor in state 3: a mount node, a free single seat,
    // nothing at a passage, buying at a shop, or walking into an indoor interactor that serves a
    // need it wants. True when the visitor now uses the interactor or walks to it.
    bool UseInteractorOnArrival(const GameObjectPtr& visitor, const GameObjectPtr& target);
    // A visitor on a waiting place of an open ride station boards the first vehicle that stands in
    // the station (ANIMATION 198): the linked engines first, then the station's own vehicles.
    static bool BoardWaitingVehicle(const GameObjectPtr& visitor, const GameObjectPtr& interactor);
    // Boards one open vehicle: the visitor's place in the station's WAITLIST picks the free seat
    // over all coupled cars (the first in line the first free seat); a car without seat lists
    // gives its first free single seat. The waiting place is released, the visitor is outdoors and
    // the ride's KIND joins its USEDRIDELIST.
    static bool BoardVehicle(const GameObjectPtr& visitor, const GameObjectPtr& vehicle, const GameObjectPtr& station,
                             const GameObjectPtr& interactor);
    // Steps into a vehicle through an enter animation: false when it is full (MAXINTERACTORCOUNT);
    // else it is counted, plays "operate", and a ride's KIND joins the visitor's USEDRIDELIST.
    static bool MountVehicle(const GameObjectPtr& visitor, const GameObjectPtr& vehicle);
    // Whether the vehicle takes one more (below its MAXINTERACTORCOUNT, or without one); asked
    // before the fee is taken, so that nobody pays for a full vehicle.
    static bool VehicleHasRoom(const GameObjectPtr& vehicle);
    // Whether a ride or show building has a mount node a visitor could take; asked at its door
    // before the fee is taken, so that nobody pays to find every seat taken.
    static bool HasFreeMountNode(const GameObjectPtr& ride);
    // The building an object belongs to: itself, a linked building, or the building of a linked
    // fence; null when there is none.
    static GameObjectPtr FindOwningBuilding(const GameObjectPtr& object);
    // A mounted visitor's decision: true while it stays on (keepDeciding false when it began
    // something at a seat that the interaction state carries on); false when it got off, stood
    // up or the mount is gone. Riders stay until their need is met or the vehicle is closed, and
    // get off only while the vehicle stands in its station.
    bool UpdateMountedVisitor(const GameObjectPtr& visitor, const GameObjectPtr& mount, bool& keepDeciding);
    // A visitor on a seat of a building or a waiting place of a station: a used-up hand item goes,
    // something may be bought, consumed, watched, the toilet or a rest used (keepWaiting false);
    // at a ride station it waits and moves up in the queue (keepWaiting true). False when it
    // leaves by the door.
    bool UpdateSeatedVisitor(bool& keepWaiting, const GameObjectPtr& visitor, const GameObjectPtr& interactor);

private:
    // The rider's animation on a vehicle with seats: sick, scared, cheering, applauding a
    // passage, watching, the toilet, a rest, the ride itself or a serious face; 0 for none.
    AnimCode ChooseRiderAnimation(const GameObjectPtr& visitor, const GameObjectPtr& mount);
    // A visitor on a seat that is no vehicle: consumes its hand item, watches, uses the toilet or
    // rests; else it stands up and gives the place back (false).
    bool UpdateSittingVisitor(const GameObjectPtr& visitor, const GameObjectPtr& mount, bool& keepDeciding);
    // What a visitor does at its seat: consumes its hand item (seated on a "sit" place: drink, eat,
    // sweetie, info), else watches, uses the toilet or rests there when it wants to (served then
    // true); 0 when nothing.
    AnimCode ChooseSeatActivity(const GameObjectPtr& visitor, const GameObjectPtr& place, const GameObjectPtr& held,
                                bool& served);
    // A waiting visitor moves to the front of the run of free places directly ahead of its own.
    static void MoveUpInQueue(const GameObjectPtr& visitor, const GameObjectPtr& station);

public:
    // End of boarding, riding and seats.

    // The sections below are filled by the files they name; keep each one's declarations inside
    // its own section.

    // --- Needs and actions (VisitorNeeds.cpp, VisitorActions.cpp) ---

    // The animation with which the interactor (a door stands for its building) serves the need,
    // and how much the visitor makes of its offer: 0 while the visitor holds something else to
    // eat, drink or read, a place is full, closed, worn, too far (800 units outdoors), watched
    // already, too old for it, refused by the economy, or a ride used before by a visitor that
    // has had enough rides; a crowded building rates lower. Animation 0 when it cannot serve it.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    // The action is about to start: the visitor interacts (state 16), operates with the
    // economy's leave and the machine's sound, or stands when the animation does not fit here.
    void OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t& animation) override;
    // The action goes on (true) or ends with a new state request (false): a watched object that
    // moves is followed with the eyes, a performing one cheered or photographed now and then; a
    // hand item is used up once its need is full; services wear while they serve.
    bool UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation) override;
    // Consuming wears the interactor down (at the controller's use scale), a toilet visit at a
    // plant waters its cell and the eight around it, watching records the kind watched; then the
    // actor's skill progress. Nothing on a network client.
    void UpdateSkillProgress(const GameObjectPtr& object, NeedCode need, float amount) override;
    // The actor's feedback; then, once at the target, the visitor stands up and decides anew, the
    // interactor is stopped or released, and a hand item of the need is used up (and, indoors,
    // thrown away). Resting visitors get up at once; shopping and garbage end elsewhere.
    bool OnNeedSatisfied(const GameObjectPtr& object, NeedCode need) override;
    // After throwing away (407): into the waste container, or as litter (the item's successor)
    // where nothing lies near. After operating or shopping at an interactor: the shop and cash
    // machine take their turn and the visitor steps away from the counter. Else the actor's.
    void ChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation) override;
    // Never while mounted; a used item in hand first goes to a waste container; else the actor's
    // search of the candidate lists. need: the need chosen (0 for the waste container).
    bool SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool cellsOnly) override;
    // A used-up item in hand is carried to the first reachable waste container of the garbage
    // list (at most 4 entries, the scan ends after a path search).
    bool SeekWasteContainer(const GameObjectPtr& visitor);
    // Used-up items are thrown out of the inventory; then the hand item is eaten, drunk or read
    // when it serves a need (drink, eat, sweetie, info in that order). Otherwise the next item
    // with a graphic is taken into the hand and the answer is false.
    bool UseCarriedItem(const GameObjectPtr& visitor);
    // A visitor outdoors whose garbage satisfaction has run out drops its used-up hand item.
    static bool DropUsedGarbage(const GameObjectPtr& visitor);

private:
    // The ends of ChooseIdleAnimation: the hand item into the container or left as litter; the
    // shop, cash machine or paid show at the counter, then a step away from it.
    static void ThrowAwayHeldItem(const GameObjectPtr& visitor, const GameObjectPtr& container);
    void FinishAtCounter(const GameObjectPtr& visitor, const GameObjectPtr& interactor);
    // With something bought in hand: to the first place of the relax list, when it is rated, lies
    // in the influence and serves relax; true when the walk was planned (walk state requested).
    bool WalkToRelaxWith(const GameObjectPtr& visitor);

public:
    // End of the needs and actions.
    // The flight, rest, riot and way operations follow; the state handlers call both sections
    // through these members.

    // --- Flight, rest, riots and the ways (VisitorFlight.cpp, VisitorWays.cpp) ---
    // Each helper answers true when it started something (a path, a turn or an animation). The
    // list scans clear the collision system's path-query flag before each entry, wrap the list's
    // cursor after it, and stop after the entry that ran a path query.

    // A hatched, living, meat-eating animal stronger than the visitor (STRENGTH, 0 when absent)
    // threatens a visitor that has ESCAPEDISTANCE.
    bool IsThreatenedBy(const GameObjectPtr& object, const GameObjectPtr& other) override;
    // The id of the first rated threat of LISTESCAPE within ESCAPEDISTANCE (squared POSITION
    // distance); 0 indoors or when there is none. No path query.
    virtual std::uint32_t FindEscapeTarget(const GameObjectPtr& visitor);
    // Away from the first threat within reach: a path away (2 x DISTANCERUN + ESCAPEDISTANCE, or
    // 2 x ESCAPEDISTANCE), else running off in a random half turn to either side of the heading
    // (or the other way). Not while hurt or running, without gravity or indoors.
    bool FleeFromThreat(const GameObjectPtr& visitor);
    // At SATREST 0.2 or less: rests on the spot (indoors at its interactor), else at PRODREST,
    // else wanders.
    bool RestWhenExhausted(const GameObjectPtr& visitor);
    // A RIOTER below satisfaction 0.5 jumps a fence low enough for it, else fights one weak
    // enough (STABILITY, weakened by DECAY), within its influence.
    bool RiotAtFence(const GameObjectPtr& visitor);
    // Keeps an idle going; a standing visitor wanders 400 to 800 units one time in two, from a
    // place it would like to go to when one lies in its influence; else the actor's idle.
    bool IdleOrWander(const GameObjectPtr& object) override;
    // Back to the first way-side cell of LISTWAYSIDE within the influence.
    bool ReturnToWayside(const GameObjectPtr& visitor);
    // On the way: the next unvisited way cell ahead, or a turn to the preferred heading, or a
    // turn that varies with time and place. Always true (turning in place counts).
    bool FollowWay(const GameObjectPtr& visitor);
    // Into a tunnel, bridge or catwalk through its entry piece, unless it is a building that
    // offers nothing the visitor needs now.
    bool EnterWayStructure(const GameObjectPtr& visitor, const GameObjectPtr& structure);
    // Down the stairs of a structure with STAIRHEIGHT that is not the middle of a bridge (fewer
    // than two linked bridge pieces).
    bool LeaveByStairs(const GameObjectPtr& visitor, const GameObjectPtr& structure);

    // End of the flight, rest, riots and ways.

    // --- Purchases and satisfaction (VisitorPurchases.cpp, VisitorSatisfaction.cpp) ---

    // Buys one item for the first wanted need (object-served, at or below its seek threshold) that
    // an affordable item on sale serves: a roofing item first when the visitor seeks shelter, then
    // a warming one when it is cold or a cooling one when it is hot (the carried items of the
    // other kind go), then any other, each drawn at random. The bought item is made at the
    // visitor, added to its inventory and equipped where it fits; the shop's variety is rated and
    // shopping satisfied. The id of the new item; 0 when nothing was bought or it could not be
    // made (the price stays paid then). An item type without a registered object is never paid
    // for, and a shop with more on-sale flags than items sells nothing.
    static std::uint32_t PurchaseItem(const GameObjectPtr& visitor, const GameObjectPtr& shop);
    // The visitor wants to get out of the rain: it carries no roofing item, its type minds the
    // weather (MAXWEATHER) and the weather is 0.9 or worse.
    static bool VisitorSeeksShelter(const GameObjectPtr& visitor);
    // The umbrella opens from weather 0.9 and closes below 0.8 (in between it stays as it is);
    // outside rain a decoration item is carried.
    static void UpdateWeatherItems(const GameObjectPtr& visitor);
    // A visitor with layered animations holds the left-hand layer (600, weight 1) while something
    // is in its "leftgrip" slot, and no layer otherwise.
    static void UpdateHandLayerAnimation(const GameObjectPtr& visitor);
    // SATISFACTION as the product of what the visitor lacks (needs of the first pass, waiting,
    // adrenalin, and unless it riots the diversity ratings, which recover by SPEEDDIVERSITY, the
    // park's ratings and a threat), 0 with a severe disease and 0.4 times with another; the value
    // is appended to LISTSATISFACTION. Nothing without SATISFACTION. Visitor kinds may rate
    // themselves otherwise: the update calls this operation.
    virtual void UpdateSatisfaction(const GameObjectPtr& visitor);
    // 1 unless the visitor waits in line or on a ride that stands (349, 532, 542) with a MAXWAITTIME
    // above 0; then 1 - MOVETIME / MAXWAITTIME, 0 from MAXWAITTIME on.
    static float WaitSatisfaction(const GameObjectPtr& visitor);
    // How much of its planned stay (DURATIONVISIT, or its longest stay MAXDURATIONVISIT) the visitor
    // has spent: VISITTIME against that many game days, 0 to 1; 0 without MAXDURATIONVISIT or for a
    // stay of no ticks.
    static float VisitProgress(const GameObjectPtr& visitor);
    static float VisitProgressMax(const GameObjectPtr& visitor);
    // The adrenalin rating: SATADRENALIN, raised by twice the share of the visit still ahead (at
    // most 1); a rating below a tenth of the visitor's level is lifted by 1 - that tenth.
    static float AdrenalinSatisfaction(const GameObjectPtr& visitor);
    // After boarding or entering: the share of the building's services at or below the visitor's
    // level that are open, when it falls short of MINDIVERSITY, becomes SATDIVERSITYCOMFORT and a
    // guest-book entry.
    static void UpdateComfortDiversity(const GameObjectPtr& visitor, const GameObjectPtr& building);
    // At a building's door, whether or not the actor gets in: the open services' entertainment
    // offers raise its entertainment satisfaction, at most to 1.
    static void AddBuildingEntertainment(const GameObjectPtr& actor, const GameObjectPtr& building);
    // While watching: the first kind of animal not yet in WATCHEDSPECIESLIST that the visitor
    // sees at its interactor (the animal, its watch list, the open items of the building it
    // belongs to, or from a vehicle its watch list) joins the list.
    static void RecordWatchedSpecies(const GameObjectPtr& visitor);

    // End of the purchases and satisfaction.
    // The status messages, the guest book and leaving follow; the update and the deciding state
    // call them.

    // --- Status messages, guest book and leaving (VisitorStatus.cpp, VisitorGuestBook.cpp) ---

    // The park's guest book: the object "guestbook" of the folder "special", kept while its BLOG
    // is true.
    static constexpr const wchar_t* kGuestBookName = L"guestbook";
    static constexpr const wchar_t* kGuestBookFolder = L"special";

    // What bothers the visitor, most important first: a threat (with its name), a disease, no
    // money for a lacking need, lacking needs not served where it stands, waiting, and (not for
    // rioters) the park's ratings. maximum 0: the first one becomes the indication over its head,
    // and a need it is being served for but still lacks comes before all. maximum n > 0: its
    // local messages are replaced by up to n of them, "happy" when there is none. Nothing for a
    // negative maximum.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum) override;

    // Whether the visitor leaves the park now, after writing its verdict into the guest book:
    // never while its interactor is a vehicle; when its planned visit is over; or when at least 16
    // of its last 20 satisfactions lie below the accepted satisfaction.
    bool WriteGuestBookAndLeave(const GameObjectPtr& visitor);
    // The leave rule alone.
    bool WantsToLeavePark(const GameObjectPtr& visitor) const;
    // The verdict label: the disease, the first lacking need, waiting, the lacking ratings, else a
    // topic drawn from the shared generator (0-15; 11-15 say nothing), else the first need with
    // "_ok". Empty when nothing applies.
    static std::string ChooseGuestBookVerdict(const GameObjectPtr& visitor);
    // The mean of the newer half of the satisfaction history; 0 for one entry or none.
    static float RecentSatisfaction(const std::vector<float>& history);
    // The visitor goes: its id leaves its interactor's WAITLIST and its mount node there is given
    // back, then the object is destroyed (its seat count is given back on the way).
    static void LeavePark(const GameObjectPtr& visitor);

    // End of the status messages, guest book and leaving.

    // What follows belongs to the settings, the update and the states
    // (VisitorAIController.cpp).

private:
    // The states on the update message (VisitorAIController.cpp).
    bool OnGlobalUpdate(const GameObjectPtr& object);
    bool OnDecideUpdate(const GameObjectPtr& object);
    void DecideWhileStanding(const GameObjectPtr& object);
    bool OnSeekInteractorUpdate(const GameObjectPtr& object);
    // A visitor inside a building that has nothing more to do there and can reach none of its
    // doors goes out by the nearest door from where it stands.
    void LeaveBuildingAtDoor(const GameObjectPtr& object, const GameObjectPtr& building);
    bool OnHoldUpdate(const GameObjectPtr& object);
    bool OnWalkUpdate(const GameObjectPtr& object);
    void CheckTargetSpot(const GameObjectPtr& object);
    bool OnReachStructureUpdate(const GameObjectPtr& object);
    bool OnLeaveStructureUpdate(const GameObjectPtr& object);
    bool OnInteractUpdate(const GameObjectPtr& object);
    // Walks back to LASTWAYCELL when it lies in the area of influence and is not the visitor's
    // cell; true when the walk was planned (the walk state is then requested).
    bool ReturnToLastWayCell(const GameObjectPtr& object);
    // The visitor steps away from its own place; true when it does (the walk state requested).
    bool StepAside(const GameObjectPtr& object);
    // A visitor whose place others' shapes cover (newcomers all appear on the gate's spot) can
    // start no straight walk there: it steps aside along a path first. True when it does.
    bool StepOutOfACrowd(const GameObjectPtr& object);

    float m_useScale = 1.0f;
    float m_acceptedSatisfaction = 0.0f;
    float m_randomWayTurnAngle = 0.0f;
    // A visitor's unusable wait limit and visit length have been reported (VisitorSatisfaction.cpp).
    bool m_reportedNoWaitLimit = false;
    bool m_reportedNoVisitLength = false;
    // A visitor that could reach none of its building's doors has been reported.
    bool m_reportedUnreachableDoors = false;
    void ReportUnusableStayData(const GameObjectPtr& visitor);
};
