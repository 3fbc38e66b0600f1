// How a visitor judges what an interactor offers it, how consuming wears the interactor down,
// what follows a satisfied need, and how the visitor deals with the items it carries: using them,
// and carrying them to a waste container once they are used up.
#include "game/ai/VisitorAIController.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/terrain/GroundGrid.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/CDateImpl.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/CandidateLists.h"
#include "game/ai/DoorAnimController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorActionLog.h"
#include "game/ai/VisitorHandItem.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Everything here turns on CanSatisfyNeed: it answers with the animation for a need at a candidate
// and with a worth, which RateVisitorOffer multiplies down or cuts to 0. SeekWasteContainer and
// UseCarriedItem start something only when the animation is not 0 and the worth is above 0. While
// a need is being served, UpdateSkillProgress raises DECAY, and DECAY in turn lowers the next
// rating of the same object. OnNeedSatisfied ends the use, sets the hand item's DECAY to 1 and
// asks for the next decision. The shared state lies in the variables of the visitor and the
// interactor, so a missing variable has a meaning in nearly every test.
constexpr NeedCode kVisitorNeedRest = 10;
constexpr NeedCode kVisitorNeedToilet = 35;
constexpr NeedCode kVisitorNeedEat = 36;
constexpr NeedCode kVisitorNeedDrink = 37;
constexpr NeedCode kVisitorNeedRide = 39;
constexpr NeedCode kVisitorNeedWatch = 40;
constexpr NeedCode kVisitorNeedShopping = 42;
constexpr NeedCode kVisitorNeedMoney = 43;
constexpr NeedCode kVisitorNeedGarbage = 51;
constexpr NeedCode kVisitorNeedInfo = 52;
constexpr NeedCode kVisitorNeedSweetie = 68;
// RateVisitorOffer compares the chosen animation with this code to know that DECAY has to be read
// as a waste container's.
constexpr AnimCode kVisitorAnimGarbage = 407;
// Outdoors a visitor goes no farther than this for anything but a moving show.
constexpr double kVisitorMaxReachSquared = 800.0 * 800.0;
// A ride used before is worth a tenth, and nothing once the visitor has had rides enough.
constexpr float kVisitorUsedRideFactor = 0.1f;
constexpr float kVisitorEnoughRides = 0.75f;
// A crowded building keeps at least this share of its offer.
constexpr float kVisitorMaxCrowding = 0.9f;
// The entries of the garbage list a visitor looks at in one decision.
constexpr std::size_t kVisitorGarbageCandidates = 4;
// What a visitor does with its hand item, in this order.
constexpr std::array<NeedCode, 4> kVisitorCarriedNeeds{kVisitorNeedDrink, kVisitorNeedEat, kVisitorNeedSweetie,
                                                       kVisitorNeedInfo};
// The node name handed to PlayAnimation where no particular node of the interactor is meant.
const std::string kVisitorNoNode;

// Ids in lists and links can outlive their objects, so callers test the result before they use it;
// 0 stands for no object.
GameObjectPtr VisitorObjectOf(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// An animation code as the data store or the game wrote it (animation code, unsigned or signed
// long); 0 when the object has none.
AnimCode VisitorAnimationValue(GameObject& object, KeyId key)
{
    // The first type that holds the key decides, even when its value is 0: an animation code of 0
    // ends the search and an unsigned long under the same key is not looked at.
    if (const AnimCode* code = FindValue<VariableMap::AnimCode>(object, key))
    {
        return *code;
    }
    if (const std::uint32_t* code = FindValue<VariableMap::ULong>(object, key))
    {
        return static_cast<AnimCode>(*code);
    }
    const std::int32_t* code = FindValue<VariableMap::Long>(object, key);
    return code ? *code : 0;
}

// CanSatisfyNeed keeps these codes as they are instead of replacing them by the interactor's
// ANIMMOUNT. Both ends of the range belong to it: 450 and 489 count, 449 and 490 do not.
bool IsVisitorPathAnimation(AnimCode animation)
{
    return animation == 404 || (animation >= 450 && animation <= 489);
}

float VisitorFloatOr(GameObject& object, KeyId key, float fallback)
{
    const float* value = FindValue<VariableMap::Float>(object, key);
    return value ? *value : fallback;
}

// An object without a KIND, or a visitor without the list, counts as not listed, so a missing
// history never lowers an offer.
bool ListsKind(GameObject& visitor, KeyId list, GameObject& object)
{
    const std::string* kind = FindValue<VariableMap::String>(object, KIND);
    const std::vector<std::string>* kinds = kind ? FindValue<VariableMap::StringList>(visitor, list) : nullptr;
    return kinds && std::find(kinds->begin(), kinds->end(), *kind) != kinds->end();
}

// The visitor uses the interactor already: its own seat or room is not taken from it.
bool UsesAlready(GameObject& visitor, std::uint32_t interactorId)
{
    const std::uint32_t* using_ = FindValue<VariableMap::ULong>(visitor, INTERACTORID);
    return using_ && *using_ == interactorId;
}

// The room test: a full interactor serves only the visitor that sits or stays in it already.
bool HasRoomFor(const GameObjectPtr& visitor, GameObject& interactor)
{
    // Without a maximum the room is unlimited, and a maximum without a count has room. With a
    // maximum of 4, a count of 3 still lets the visitor in and a count of 4 does not.
    const std::int32_t* maximum = FindValue<VariableMap::Long>(interactor, MAXINTERACTORCOUNT);
    if (!maximum)
    {
        return true;
    }
    // Having the interactor as INTERACTORID is not enough, as the visitor may still be on its way
    // there; it must also be indoors or in a mounted animation to keep its place in a full one.
    if (UsesAlready(*visitor, interactor.GetId()) &&
        (visitor->TestBool(INDOOR) || NavigationController::IsMountedAnimation(visitor)))
    {
        return true;
    }
    const std::int32_t* count = FindValue<VariableMap::Long>(interactor, INTERACTORCOUNT);
    return !(count && *count >= *maximum);
}

// A watched kind: the animal itself, or an open item of a building (an aquarium's fish).
bool IsWatchedAlready(GameObject& visitor, GameObject& interactor)
{
    // An animal is judged by its own kind alone. For a building, one open item of a watched kind
    // is enough to make the whole building count as watched, even if it holds other kinds too.
    if (interactor.TestBool(ANIMAL))
    {
        return ListsKind(visitor, WATCHEDSPECIESLIST, interactor);
    }
    if (!interactor.TestBool(BUILDING))
    {
        return false;
    }
    for (const std::uint32_t id : Inventory::GetItems(interactor.GetId()))
    {
        const GameObjectPtr item = VisitorObjectOf(id);
        if (item && item->TestBool(OPEN) && ListsKind(visitor, WATCHEDSPECIESLIST, *item))
        {
            return true;
        }
    }
    return false;
}

// The squared horizontal distance of the two TRANSLATIONs; -1 when either has none.
double SquaredTranslationDistance(GameObject& a, GameObject& b)
{
    const Vec3f* from = FindValue<VariableMap::Vec3>(a, TRANSLATION);
    const Vec3f* to = FindValue<VariableMap::Vec3>(b, TRANSLATION);
    if (!from || !to)
    {
        return -1.0;
    }
    // The result stays squared, to be compared with the squared reach of 640000: offsets of 600
    // and 500 give 610000 and are within reach, 600 and 600 give 720000 and are not.
    const double dx = static_cast<double>(to->x) - static_cast<double>(from->x);
    const double dy = static_cast<double>(to->y) - static_cast<double>(from->y);
    return dx * dx + dy * dy;
}

// What a need served at the interactor is worth to the visitor once the place, the hand item,
// the wear, the distance, the economy and the visitor's history have had their say.
float RateVisitorOffer(const GameObjectPtr& visitor, const GameObjectPtr& served, GameObject& place, NeedCode need,
                       AnimCode animation, float amount)
{
    // Each test either ends with 0 or lets the amount pass on, and the factors are multiplied in
    // along the way, so the result is the offer times all factors that apply. The visitor and the
    // served object must not be null; CanSatisfyNeed sees to that.
    GameObject& guest = *visitor;
    GameObject& interactor = *served;
    if (interactor.TestBool(ACTOR) && interactor.TestBool(INDOOR))
    {
        return 0.0f;
    }
    if (!HasRoomFor(visitor, interactor))
    {
        return 0.0f;
    }
    if (need == kVisitorNeedRide && HasSevereDisease(visitor))
    {
        return 0.0f;
    }
    // Bushes are for emergencies.
    if (need == kVisitorNeedToilet && !interactor.TestBool(BUILDING) &&
        !(VisitorFloatOr(guest, NeedCodes::GetKey(NeedKey::Sat, kVisitorNeedToilet), 1.0f) <= 0.0f))
    {
        return 0.0f;
    }
    // Only an OPEN that is present and false closes the interactor; one that has no such variable
    // counts as open.
    if (interactor.HasBool(OPEN) && !interactor.TestBool(OPEN))
    {
        return 0.0f;
    }
    if (const GameObjectPtr held = visitor_hand::HeldItem(visitor))
    {
        if (need == kVisitorNeedEat || need == kVisitorNeedDrink || need == kVisitorNeedInfo ||
            need == kVisitorNeedSweetie)
        {
            // One snack, drink or leaflet at a time.
            if (held != served &&
                (visitor_hand::Offers(*held, kVisitorNeedEat) || visitor_hand::Offers(*held, kVisitorNeedSweetie) ||
                 visitor_hand::Offers(*held, kVisitorNeedDrink) || visitor_hand::Offers(*held, kVisitorNeedInfo)))
            {
                return 0.0f;
            }
        }
        else if (need == kVisitorNeedGarbage && !visitor_hand::IsUsedUp(*held))
        {
            return 0.0f;
        }
    }
    if (const float* decay = FindValue<VariableMap::Float>(interactor, DECAY))
    {
        // A waste container's DECAY is the room left in it.
        const bool container = animation == kVisitorAnimGarbage && interactor.TestBool(WASTECONTAINER);
        // The same DECAY works in opposite directions: at 0.25 a waste container keeps a quarter
        // of its offer, while a snack or a shop keeps three quarters.
        amount *= container ? *decay : 1.0f - *decay;
    }
    // Written as a negated comparison so that an amount that is not a number also ends here; a
    // fully worn object, with DECAY at 1, does so too.
    if (!(amount > 0.0f))
    {
        return 0.0f;
    }
    // The distance is taken to the place, which is the door when the candidate was one. When
    // either position is missing the distance is -1, which passes as near enough. Indoors there is
    // no limit.
    if (!guest.TestBool(INDOOR) && !(need == kVisitorNeedWatch && interactor.TestBool(ACTOR)) &&
        SquaredTranslationDistance(guest, place) > kVisitorMaxReachSquared)
    {
        return 0.0f;
    }
    if (need == kVisitorNeedWatch && IsWatchedAlready(guest, interactor))
    {
        return 0.0f;
    }
    if (!ECOSIM()->RateAttractiveness(visitor, served, false, need))
    {
        return 0.0f;
    }
    // Equal ages pass: with 12 at the interactor a visitor of 12 is accepted and one of 13 is not.
    // If either side has no DEFAULTAGE the test is left out.
    const std::int32_t* oldest = FindValue<VariableMap::Long>(interactor, DEFAULTAGE);
    const std::int32_t* age = FindValue<VariableMap::Long>(guest, DEFAULTAGE);
    if (oldest && age && *oldest < *age)
    {
        return 0.0f;
    }
    if (!ECOSIM()->CanVisitorUse(visitor, served, false, need))
    {
        return 0.0f;
    }
    if (interactor.TestBool(RIDE) && ListsKind(guest, USEDRIDELIST, interactor))
    {
        // A visitor without a ride satisfaction counts as having had none. With 0.5 an offer of
        // 0.8 from a used ride is still worth 0.08; from 0.75 on it is worth nothing.
        const float rides = VisitorFloatOr(guest, NeedCodes::GetKey(NeedKey::Sat, kVisitorNeedRide), 0.0f);
        if (rides >= kVisitorEnoughRides)
        {
            return 0.0f;
        }
        amount *= kVisitorUsedRideFactor;
    }
    if (interactor.TestBool(BUILDING) && !guest.TestBool(INDOOR))
    {
        // The fuller the building, the less it draws: 5 of 10 places taken halves the amount, and
        // 95 of 100 would leave 0.05 but the cap leaves 0.1. A visitor already indoors is not put
        // off by the crowd.
        const std::int32_t* maximum = FindValue<VariableMap::Long>(interactor, MAXINTERACTORCOUNT);
        if (maximum && *maximum > 0)
        {
            const std::int32_t* count = FindValue<VariableMap::Long>(interactor, INTERACTORCOUNT);
            const float share = static_cast<float>(count ? *count : 0) / static_cast<float>(*maximum);
            amount *= 1.0f - std::min(share, kVisitorMaxCrowding);
        }
    }
    return std::isfinite(amount) && amount > 0.0f ? amount : 0.0f;
}

// The share of a game day that one update of the controller covers.
double UpdateShareOfDay(std::int32_t interval)
{
    // Turns a value given per day into one per update: an interval of 50 at 1000 ticks a day is
    // 0.05. Without a day length the share is 0, which avoids a division by zero.
    const double ticksPerDay = static_cast<double>(GLOBALDATE()->TicksPerDay());
    return ticksPerDay > 0.0 ? static_cast<double>(interval) / ticksPerDay : 0.0;
}

// A toilet visit at a plant waters its cell and the eight around it.
void IrrigateAroundCell(std::int32_t cell, float rise)
{
    GroundGrid& grid = TERRAIN()->GetGroundGrid();
    const std::int32_t size = grid.GetSize();
    if (size <= 0 || cell < 0 || cell >= size * size || !(rise > 0.0f))
    {
        return;
    }
    // Cells are numbered row by row. In a grid of size 100, cell 205 is row 2, column 5, so rows 1
    // to 3 and columns 4 to 6 are watered. The limits are cut at the border; otherwise a cell in
    // the first column would reach into the end of the row before. A corner cell waters four
    // cells.
    const std::int32_t column = cell % size;
    const std::int32_t row = cell / size;
    for (std::int32_t r = std::max(row - 1, 0); r <= std::min(row + 1, size - 1); ++r)
    {
        for (std::int32_t c = std::max(column - 1, 0); c <= std::min(column + 1, size - 1); ++c)
        {
            SurfaceData& surface = grid.GetSurfaceData(r * size + c);
            if (surface.irrigation < 1.0f)
            {
                surface.irrigation = std::min(1.0f, surface.irrigation + rise);
            }
        }
    }
}
} // namespace

// Two answers that callers must test together: the returned animation is 0 when the candidate
// cannot serve the need at all, and the amount is 0 when it could but is not worth going to now. A
// usable interactor that is full or closed therefore still gives its animation.
AnimCode VisitorAIController::CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& candidate, NeedCode need,
                                             float& amount)
{
    // Set before the first test, so that an early return never leaves the caller with the amount
    // of a previous candidate.
    amount = 0.0f;
    if (!object || !candidate || need == 0 || !candidate->TestBool(ACTIVE) || !IsNeedCodeFlagged(need) ||
        !FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Need, need)))
    {
        return 0;
    }
    GameObjectPtr interactor = candidate;
    if (candidate->TestBool(DOOR))
    {
        // The door stands for its building; distances are measured from the door.
        interactor = VisitorObjectOf(FindLinkedObjectIdWithFlag(candidate->GetId(), BUILDING));
        if (!interactor)
        {
            return 0;
        }
    }
    GameObject& served = *interactor;
    const float* offer = FindValue<VariableMap::Float>(served, NeedCodes::GetKey(NeedKey::Offer, need));
    if (!offer)
    {
        return 0;
    }

    // Later choices win over earlier ones: the need's own animation, then INTERACTORANIM for an
    // object that provides items or offers money or something to watch, then ANIMMOUNTED for
    // anything that has it.
    AnimCode animation = NeedCodes::GetAnimation(need);
    const AnimCode own = VisitorAnimationValue(served, INTERACTORANIM);
    if (own != 0 && (served.HasStringList(PROVIDEITEMLIST) || visitor_hand::Offers(served, kVisitorNeedMoney) ||
                     visitor_hand::Offers(served, kVisitorNeedWatch)))
    {
        animation = own;
    }
    if (const AnimCode mounted = VisitorAnimationValue(served, ANIMMOUNTED); mounted != 0)
    {
        animation = mounted;
    }
    // A visitor has to get on before it can sit, so a mounted animation gives way to the ANIMMOUNT
    // that leads to it. Without an ANIMMOUNT, or for a path animation, the mounted code itself is
    // returned.
    const bool mountedAnimation = AnimCodes::IsMountedClass(animation);
    if (mountedAnimation && !IsVisitorPathAnimation(animation))
    {
        if (const AnimCode mount = VisitorAnimationValue(served, ANIMMOUNT); mount != 0)
        {
            animation = mount;
        }
    }

    // A seat needs the visitor type's movement data for it.
    bool usable = !AnimCodes::IsMountedClass(animation) ||
                  object->HasVec3(AnimCodes::GetParameterKey(AnimParameterKey::Move, animation));
    // An item inside a parent is usable if the visitor itself is that parent, which is what lets
    // it use its own hand item. A parent that is no actor sets no limit, and one that is gone
    // makes the item unusable.
    if (const std::uint32_t parentId = OBJECTSUBORDINATOR()->GetParentId(served.GetId()); parentId != 0)
    {
        const GameObjectPtr parent = VisitorObjectOf(parentId);
        if (!parent)
        {
            usable = false;
        }
        else if (parent->TestBool(ACTOR) && parent != object)
        {
            // Carried by someone else: only the visitor that uses it already goes on with it.
            usable = usable && UsesAlready(*object, served.GetId());
        }
    }
    if ((need == kVisitorNeedGarbage && !served.TestBool(WASTECONTAINER)) || !usable)
    {
        return 0;
    }

    // An offer that is not finite counts as 0, and an offer of 0 or less skips the rating; the
    // animation is returned all the same.
    const float offered = std::isfinite(*offer) ? *offer : 0.0f;
    amount = offered > 0.0f ? RateVisitorOffer(object, interactor, *candidate, need, animation, offered) : 0.0f;
    return animation;
}

namespace
{
// What a consuming visitor uses up: its interactor, or, for a visitor that sits while it eats or
// drinks from its hand, the hand item rather than the seat or hall it sits in.
GameObjectPtr VisitorConsumedObject(const GameObjectPtr& visitor, const GameObjectPtr& interactor, NeedCode need)
{
    if (!NavigationController::IsMountedAnimation(visitor))
    {
        return interactor;
    }
    const GameObjectPtr held = visitor_hand::HeldItem(visitor);
    return held && visitor_hand::Offers(*held, need) ? held : interactor;
}
} // namespace

// Wears down what is used, waters a plant or records what was watched, and then lets the base
// class advance the need. On a client none of this happens, the base class's part included.
void VisitorAIController::UpdateSkillProgress(const GameObjectPtr& object, NeedCode need, float amount)
{
    if (!object || HasAppModeFlag(kAppModeClient))
    {
        return;
    }
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    if (interactor && IsConsumptionNeed(need))
    {
        const GameObjectPtr consumed = VisitorConsumedObject(object, interactor, need);
        // The visitor's own pace for this need; 1 when it has none. A pace of 0 leaves the
        // consumed object as it is.
        const float* use = FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Use, need));
        const float rate = use ? *use : 1.0f;
        float* decay = FindValue<VariableMap::Float>(*consumed, DECAY);
        const float* offer = FindValue<VariableMap::Float>(*consumed, NeedCodes::GetKey(NeedKey::Offer, need));
        const float scaled = offer ? *offer * VisitorFloatOr(*consumed, MORPHSCALE, 1.0f) : 0.0f;
        if (rate > 0.0f && decay && *decay < 1.0f && scaled > 0.0f)
        {
            // Wear is the amount measured against the scaled offer: with a DECAY of 0.2, a scale
            // and pace of 1, an amount of 0.1 and an offer of 0.5, it rises by 0.1 / 0.5 to 0.4. A
            // larger MORPHSCALE makes the same object last longer.
            const float worn = *decay + GetUseScale() * rate * amount / scaled;
            if (std::isfinite(worn))
            {
                *decay = std::min(1.0f, worn);
            }
        }
    }
    else if (interactor && need == kVisitorNeedToilet && interactor->TestBool(PLANT))
    {
        if (const std::int32_t* cell = FindValue<VariableMap::Int>(*interactor, CELL))
        {
            // The irrigation is set per game day, so it is cut down to the share of one update;
            // the rise over a day then does not depend on the update interval.
            IrrigateAroundCell(*cell, static_cast<float>(static_cast<double>(GetToiletIrrigation()) *
                                                         UpdateShareOfDay(GetUpdateInterval())));
        }
    }
    else if (need == kVisitorNeedWatch)
    {
        RecordWatchedSpecies(object);
    }
    GameActorController::UpdateSkillProgress(object, need, amount);
}

// True means that the visitor's use of the interactor was ended here. Rest, shopping, garbage and
// a target not yet reached answer false, and so does a client, which runs only the base class's
// part.
bool VisitorAIController::OnNeedSatisfied(const GameObjectPtr& object, NeedCode need)
{
    if (!object)
    {
        return false;
    }
    GameActorController::OnNeedSatisfied(object, need);
    if (HasAppModeFlag(kAppModeClient))
    {
        return false;
    }
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    if (visitor_log::On())
    {
        visitor_log::Line(object, "need " + std::to_string(need) + " satisfied at " + visitor_log::Named(interactor));
    }
    const AnimCode target = NavigationController::GetTargetAnim(object);
    // Read before any PlayAnimation below, since the choice between getting off a seat and simply
    // standing depends on what the visitor was doing until now.
    if (need == kVisitorNeedRest)
    {
        // A visitor on a seat or with a disease goes on resting; any other stands up and decides
        // anew.
        if (!AnimCodes::IsMountedClass(target) && !HasDisease(object))
        {
            NavigationController::PlayAnimation(object, interactor, 0, kVisitorNoNode, kAnimStand);
            visitor_hand::RequestNextDecision(object);
        }
        return false;
    }
    if (need == kVisitorNeedShopping || need == kVisitorNeedGarbage || !NavigationController::HasReachedTarget(object))
    {
        return false;
    }
    const AnimCode mounted = interactor ? VisitorAnimationValue(*interactor, ANIMMOUNTED) : 0;
    if (AnimCodes::IsMountedClass(target) && mounted != 0)
    {
        // Getting off the seat it sat on.
        const std::string* node = FindValue<VariableMap::String>(*object, INTERACTORNODENAME);
        NavigationController::PlayAnimation(object, interactor, 0, node ? *node : kVisitorNoNode, mounted);
    }
    else
    {
        NavigationController::PlayAnimation(object, interactor, 0, kVisitorNoNode, kAnimStand);
    }
    visitor_hand::RequestNextDecision(object);
    if (interactor)
    {
        // Anything but an actor is marked as stopped. An avatar is released from its target and
        // given a new state target, while other actors, such as a watched animal, carry on
        // undisturbed.
        if (!interactor->TestBool(ACTOR))
        {
            AppGameObject::MarkObjectStopped(interactor);
        }
        else if (interactor->TestBool(AVATAR))
        {
            NavigationController::ResetTarget(interactor);
            StateMachine::SetAIStateTarget(interactor, 2);
        }
        if (need == kVisitorNeedToilet && interactor->TestBool(BUILDING))
        {
            PlayDoorSound(interactor);
        }
    }
    if (need == kVisitorNeedEat || need == kVisitorNeedDrink || need == kVisitorNeedInfo || need == kVisitorNeedSweetie)
    {
        // A DECAY of 1 brings the item's rating to 0 in RateVisitorOffer, so UseCarriedItem does
        // not start on it again.
        const GameObjectPtr held = visitor_hand::HeldItem(object);
        if (held && visitor_hand::Offers(*held, need))
        {
            if (float* decay = FindValue<VariableMap::Float>(*held, DECAY))
            {
                *decay = 1.0f;
            }
            if (object->TestBool(INDOOR))
            {
                // Indoors the rest goes straight into the building's bin.
                const std::uint32_t owner = object->GetId();
                // Both ids are taken before the item leaves the hand, as the three steps work by
                // id: out of the hand, out of the inventory, and only then destroyed, so that the
                // inventory does not list a destroyed object.
                const std::uint32_t item = held->GetId();
                Inventory::UnequipItem(owner, item, 0, true, 0, true);
                Inventory::RemoveItem(owner, item);
                AppGameObject::DestroyObject(item, false, false, true);
            }
        }
    }
    return true;
}

// Getting rid of a used-up hand item comes before all other needs. In that case the need stays 0
// although the answer is true, so callers cannot take 0 as a failure.
bool VisitorAIController::SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool cellsOnly)
{
    need = 0;
    if (!object || NavigationController::IsMountedAnimation(object))
    {
        return false;
    }
    if (SeekWasteContainer(object))
    {
        return true;
    }
    return GameActorController::SeekNeedSatisfaction(object, need, cellsOnly);
}

bool VisitorAIController::SeekWasteContainer(const GameObjectPtr& visitor)
{
    if (!visitor || NavigationController::IsMountedAnimation(visitor))
    {
        return false;
    }
    const GameObjectPtr held = visitor_hand::HeldItem(visitor);
    GameObject& guest = *visitor;
    // Without the garbage need a visitor never looks for a container, and an item that is not used
    // up stays in the hand.
    if (!held || !FindValue<VariableMap::Float>(guest, NeedCodes::GetKey(NeedKey::Need, kVisitorNeedGarbage)) ||
        !visitor_hand::IsUsedUp(*held))
    {
        return false;
    }
    const KeyId listKey = NeedCodes::GetKey(NeedKey::List, kVisitorNeedGarbage);
    const KeyId cursorKey = NeedCodes::GetKey(NeedKey::ListPos, kVisitorNeedGarbage);
    const std::vector<std::uint32_t>* listed = FindValue<VariableMap::ULongList>(guest, listKey);
    const std::vector<float>* rated =
        FindValue<VariableMap::FloatList>(guest, NeedCodes::GetKey(NeedKey::ListValue, kVisitorNeedGarbage));
    if (!listed || !rated)
    {
        return false;
    }
    // Copies: the navigation's requests write the visitor's variables meanwhile.
    const std::size_t count = std::min({kVisitorGarbageCandidates, listed->size(), rated->size()});
    const std::vector<std::uint32_t> containers(listed->begin(), listed->begin() + static_cast<std::ptrdiff_t>(count));
    const std::vector<float> ratings(rated->begin(), rated->begin() + static_cast<std::ptrdiff_t>(count));
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (std::size_t index = 0; index < count; ++index)
    {
        // Cleared for each entry so that the test at the end of the loop sees only this entry's
        // path search. Entries that fail without one cost little and the loop goes on; after a
        // search it stops, which keeps a decision to one costly entry.
        collision->pathQueried = false;
        const GameObjectPtr container = ratings[index] > 0.0f ? VisitorObjectOf(containers[index]) : GameObjectPtr();
        if (container)
        {
            float amount = 0.0f;
            const AnimCode animation = CanSatisfyNeed(visitor, container, kVisitorNeedGarbage, amount);
            const PathPosition* position = FindValue<VariableMap::Position>(*container, POSITION);
            // The cheap tests stand first, because GoToInteractor is the step that sends the
            // visitor off and must be reached only for a container that is worth it.
            if (animation != 0 && amount > 0.0f && position && IsCellInInfluence(visitor, *position) &&
                NavigationController::GoToInteractor(visitor, container, animation))
            {
                return true;
            }
        }
        WrapListCursor(visitor, listKey, cursorKey);
        if (collision->pathQueried)
        {
            break;
        }
    }
    return false;
}

// True only when an animation with the hand item was started. Throwing things away or taking the
// next item into the hand answers false, so the new item is used at a later call at the earliest.
bool VisitorAIController::UseCarriedItem(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return false;
    }
    const std::uint32_t owner = visitor->GetId();
    // Used-up items that leave nothing behind are thrown away at once.
    const std::vector<std::uint32_t> items = Inventory::GetItems(owner);
    // The loop runs over a copy of the item list, since RemoveItem changes the inventory. Items
    // with a SUCCESSORLIST are kept even when used up; SeekWasteContainer deals with those in the
    // hand.
    for (const std::uint32_t id : items)
    {
        const GameObjectPtr item = VisitorObjectOf(id);
        if (item && !item->HasStringList(SUCCESSORLIST) && visitor_hand::IsUsedUp(*item))
        {
            Inventory::RemoveItem(owner, id);
            AppGameObject::DestroyObject(id, false, false, true);
        }
    }
    Inventory::RemoveInvalidItems(owner);

    if (!NavigationController::IsMountedAnimation(visitor))
    {
        if (const GameObjectPtr held = visitor_hand::HeldItem(visitor))
        {
            for (const NeedCode need : kVisitorCarriedNeeds)
            {
                float amount = 0.0f;
                // The held item is judged like any other interactor, so wear, age and the economy
                // can rule it out here as well; the first need that is worth something wins.
                const AnimCode animation = CanSatisfyNeed(visitor, held, need, amount);
                if (animation != 0 && amount > 0.0f)
                {
                    NavigationController::PlayAnimation(visitor, held, -1, kVisitorNoNode, animation);
                    return true;
                }
            }
        }
    }
    // The next item with a graphic comes into the hand.
    const std::uint32_t next = Inventory::FindItemWithFlag(owner, GRAPHIC);
    // An item already in the hand is left there, which avoids equipping it anew at each call; 0
    // means that nothing carried has a graphic.
    if (next != 0 && !Inventory::IsItemEquipped(owner, next, 0))
    {
        Inventory::EquipItem(owner, next, 0, true, true, true);
    }
    return false;
}
