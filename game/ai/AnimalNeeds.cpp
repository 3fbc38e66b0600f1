// How an animal judges a satisfier of one of its needs, how consuming wears the satisfier down,
// and when a tired animal lies down.
#include "game/ai/AnimalAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/terrain/GroundGrid.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// Scores how well an object can serve one need of an animal, wears that object down as the animal
// consumes from it, and lets a tired animal lie down where it stands. CanSatisfyNeed gives two
// results: the animation to play, where 0 is a refusal, and an amount that the reductions may
// bring to 0 while the animation stays valid. UpdateSkillProgress raises the same decay values
// that ReduceOffer later takes off the offer, so a source loses its appeal with use. RestIfTired
// compares the rest satisfaction with its threshold and asks the terrain cell for a rest action
// before it gives the order.
constexpr NeedCode kNeedsJump = 2;
constexpr NeedCode kNeedsRest = 10;
constexpr NeedCode kNeedsFlesh = 21;
constexpr NeedCode kNeedsFish = 22;
constexpr NeedCode kNeedsInsect = 25;
constexpr NeedCode kNeedsCopulate = 34;
constexpr NeedCode kNeedsRelax = 38;
constexpr NeedCode kNeedsMilk = 54;
constexpr NeedCode kNeedsSwim = 6;
constexpr AnimCode kAnimsFight = 117;
constexpr AnimCode kAnimsSwim = 134;
constexpr AnimCode kAnimsStartSwim = 103;
constexpr AnimCode kAnimsRelax = 215;
constexpr AnimCode kAnimsWaterRelax = 229;
constexpr AnimCode kAnimsRest = 202;
constexpr AnimCode kAnimsFeed = 119;
// The terrain cell's pseudo-object (its id held unsigned).
constexpr std::uint32_t kTerrainCellObjectId = static_cast<std::uint32_t>(-7);
// The depth of a water place turns into a share of its offer at this scale.
constexpr float kWaterDepthScale = 0.01f;
const char* const kHandSlot = "rightgrip";

// An object without AISTATE counts as not dead, so callers pair this with a test for ANIMAL or
// VISITOR.
bool IsDeadActor(const GameObjectPtr& object)
{
    const std::int32_t* state = FindValue<VariableMap::Long>(*object, AISTATE);
    return state && *state == 18;
}

// The fallback covers only a missing key. A stored 0 or NaN comes back as it is, so callers still
// have to check before they divide.
float FloatOr(const GameObject& object, KeyId key, float fallback)
{
    const float* value = FindValue<VariableMap::Float>(const_cast<GameObject&>(object), key);
    return value ? *value : fallback;
}

// For these needs CanSatisfyNeed accepts an animal as satisfier only if it is alive and of the
// same kind.
bool IsSocialNeedOfAnimals(NeedCode need)
{
    return need == 33 || need == 8 || need == kNeedsCopulate || need == 403 || need == 41 || need == kNeedsMilk;
}

// The animation the holder of a food item plays when it hands it out.
bool IsFeedingAnimation(AnimCode animation)
{
    return animation == kAnimsFeed || (animation >= 418 && animation <= 426);
}

// The relax place names the kind of place by a bool flag of its own or of its parent.
bool HasRelaxFlag(const GameObjectPtr& interactor, const std::string& flagName)
{
    // A relax type that is not a registered key matches no place, so the need is refused.
    KeyId flag = 0;
    if (!KEYREGISTRY()->FindKeyId(flagName, flag))
    {
        return false;
    }
    if (interactor->TestBool(flag))
    {
        return true;
    }
    // Only the direct parent is asked, and a parent id of 0 means there is none.
    const std::uint32_t* parentId = FindValue<VariableMap::ULong>(*interactor, PARENTID);
    const GameObjectPtr parent = parentId && *parentId != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(*parentId) : nullptr;
    return parent && parent->TestBool(flag);
}

// The reductions of what the interactor offers: its wear or decay, sickness, the partner's mood,
// a full or closed place.
float ReduceOffer(const GameObjectPtr& object, const GameObjectPtr& interactor, bool wasDoor, NeedCode need,
                  float amount)
{
    // The wear of terrain is kept in the ground grid per cell, other objects carry their own
    // DECAY. A decay of 0.25 turns an offer of 40 into 30.
    if (interactor->GetId() == kTerrainCellObjectId)
    {
        if (const std::int32_t* cell = FindValue<VariableMap::Int>(*interactor, CELL); cell && *cell >= 0)
        {
            amount *= 1.0f - TERRAIN()->GetGroundGrid().GetSurfaceData(*cell).decay;
        }
    }
    else if (const float* decay = FindValue<VariableMap::Float>(*interactor, DECAY))
    {
        amount *= 1.0f - *decay;
    }
    // The negated comparison also catches NaN. From here on the amount is either kept whole or
    // dropped to 0, so the order of the remaining tests does not change the result.
    if (!(amount > 0.0f))
    {
        return 0.0f;
    }
    // A sick animal gets nothing from a building, whether it came to the door or to the building
    // itself.
    if ((wasDoor || interactor->TestBool(BUILDING)) && HasDisease(object))
    {
        return 0.0f;
    }
    // A severely sick animal still eats, drinks, relaxes and rests; its other needs are not
    // served.
    if (HasSevereDisease(object) && !IsConsumptionNeed(need) && need != kNeedsRelax && need != kNeedsRest)
    {
        return 0.0f;
    }
    if (need == kNeedsFlesh && interactor->TestBool(VISITOR) && HasDisease(interactor))
    {
        return 0.0f;
    }
    // The partner must want it too: one whose own satisfaction is above the threshold offers
    // nothing. A missing value reads as 0.
    if (need == kNeedsCopulate && interactor->TestBool(ANIMAL) &&
        FloatOr(*interactor, NeedCodes::GetKey(NeedKey::Sat, need), 0.0f) > NeedCodes::GetThreshold(need))
    {
        return 0.0f;
    }
    if (interactor->TestBool(ACTOR) && interactor->TestBool(INDOOR))
    {
        return 0.0f;
    }
    // A full place turns away newcomers only. With a maximum of 4 and a count of 4, an animal that
    // is already inside or mounted there keeps the offer, otherwise it would lose its place in the
    // middle of the action.
    if (const std::int32_t* maximum = FindValue<VariableMap::Long>(*interactor, MAXINTERACTORCOUNT))
    {
        const std::int32_t* count = FindValue<VariableMap::Long>(*interactor, INTERACTORCOUNT);
        const std::uint32_t* using_ = FindValue<VariableMap::ULong>(*object, INTERACTORID);
        const bool alreadyUser = using_ && *using_ == interactor->GetId() &&
                                 (object->TestBool(INDOOR) || NavigationController::IsMountedAnimation(object));
        if (count && *count >= *maximum && !alreadyUser)
        {
            return 0.0f;
        }
    }
    // Only an object that has the OPEN flag can be closed; one without it counts as open.
    if (interactor->HasBool(OPEN) && !interactor->TestBool(OPEN))
    {
        return 0.0f;
    }
    return amount;
}

// Food from the hand of the avatar or a keeper: only what the held item offers, and only while
// the holder hands it out.
float HandFedAmount(const GameObjectPtr& interactor, AnimCode animation, NeedCode need, float amount)
{
    GameObjectPtr item;
    AppGameObject::FindHeldItem(item, interactor, kHandSlot, false);
    // A missing item leaves this pointer null as well, so the one test below also guards the later
    // access to the item. Base actions are compared, not full codes, and a holder that is mounted
    // or on a path hands out nothing.
    const std::uint32_t* itemAnimation = item ? FindValue<VariableMap::ULong>(*item, INTERACTORANIM) : nullptr;
    if (!itemAnimation ||
        AnimCodes::GetBaseAction(static_cast<AnimCode>(*itemAnimation)) != AnimCodes::GetBaseAction(animation) ||
        NavigationController::IsMountedAnimation(interactor) || NavigationController::IsPathAnimation(interactor))
    {
        return 0.0f;
    }
    // The item's offer replaces the amount worked out for the holder, so the reductions made to
    // the holder's own offer do not carry over.
    if (const float* offer = FindValue<VariableMap::Float>(*item, NeedCodes::GetKey(NeedKey::Offer, need)))
    {
        amount = *offer;
    }
    // Eating also needs the holder to be in a feeding animation; for other actions holding the
    // matching item is enough.
    if (AnimCodes::IsEatAnimation(animation) && !IsFeedingAnimation(NavigationController::GetTargetAnim(interactor)))
    {
        return 0.0f;
    }
    return amount;
}
} // namespace

// Returns the animation the animal should play at the candidate and writes what the need would
// gain. A return of 0 leaves the amount at 0. A valid animation may still come with an amount of
// 0, when the place is full or worn out for example, so callers have to look at both.
AnimCode AnimalAIController::CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& candidate, NeedCode need,
                                            float& amount)
{
    amount = 0.0f;
    if (!object || !candidate || need == 0 || !candidate->TestBool(ACTIVE) || !IsNeedCodeFlagged(need) ||
        !FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Need, need)))
    {
        return 0;
    }
    // All later tests look at the interactor, not the candidate, and wasDoor keeps the fact that a
    // door was approached for ReduceOffer.
    GameObjectPtr interactor = candidate;
    const bool wasDoor = candidate->TestBool(DOOR);
    if (wasDoor)
    {
        // A door stands for its building.
        interactor = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectIdWithFlag(candidate->GetId(), BUILDING));
        if (!interactor)
        {
            return 0;
        }
    }
    const float* offer = FindValue<VariableMap::Float>(*interactor, NeedCodes::GetKey(NeedKey::Offer, need));
    // The mere presence of FEE excludes the object, whatever its value.
    if (!offer || interactor->HasLong(FEE))
    {
        return 0;
    }
    // Both flags stay false for objects that are neither animal nor visitor, such as a feeder or a
    // terrain cell.
    const bool livingActor =
        (interactor->TestBool(ANIMAL) || interactor->TestBool(VISITOR)) && !IsDeadActor(interactor);
    const bool deadActor = (interactor->TestBool(ANIMAL) || interactor->TestBool(VISITOR)) && IsDeadActor(interactor);
    const std::string* relaxType = FindValue<VariableMap::String>(*object, RELAXTYPE);

    AnimCode animation = NeedCodes::GetAnimation(need);
    // Living prey has to be fought before it can be eaten, while a carcass keeps the eating
    // animation from the table.
    if (livingActor && (need == kNeedsFlesh || need == kNeedsFish || need == kNeedsInsect))
    {
        animation = kAnimsFight;
    }
    else if (animation == kAnimsSwim)
    {
        animation = kAnimsStartSwim;
    }
    else if (animation == kAnimsRelax && relaxType && *relaxType == "cellwater")
    {
        animation = kAnimsWaterRelax;
    }
    // The satisfier's own animation overrides every choice above, so the eating, fighting and
    // mounting tests below judge this code and not the one from the table.
    if (const std::uint32_t* mounted = FindValue<VariableMap::ULong>(*interactor, ANIMMOUNTED))
    {
        animation = static_cast<AnimCode>(*mounted);
    }
    // A need without an action animation (none in the table, none on the satisfier) is served by
    // nothing.
    if (animation == 0)
    {
        return 0;
    }
    // A male is never the satisfier for milk or mating. Together with the test for the same sex
    // below, mating between animals is sought by the male.
    if ((need == kNeedsMilk || need == kNeedsCopulate) && interactor->TestBool(MALE))
    {
        return 0;
    }
    if (AnimCodes::IsEatAnimation(animation))
    {
        // With a reach of 2, food at height 1 is eaten normally, at 1.5 with the high variant, and
        // at 2.5 not at all. A reach of 0 or a missing one refuses no height.
        const float reach = FloatOr(*object, MAXEATHEIGHT, 0.0f);
        const float height = FloatOr(*interactor, MINFEEDHEIGHT, 0.0f);
        if (reach > 0.0f && height > reach)
        {
            return 0;
        }
        // A carcass is eaten on the ground.
        if (height > 0.5f * reach && !deadActor)
        {
            animation = AnimCodes::GetHighVariant(animation);
        }
    }
    // Prey must be of another kind and strictly weaker. Equal strength refuses, and so does NaN
    // because of the negated comparison.
    if (animation == kAnimsFight &&
        (IsSameKind(object, interactor) || !(FloatOr(*interactor, STRENGTH, 0.0f) < FloatOr(*object, STRENGTH, 0.0f))))
    {
        return 0;
    }
    // Without the move vector for this animation the animal has no way to mount, so the place is
    // refused.
    if (AnimCodes::IsMountedClass(animation) &&
        !object->HasVec3(AnimCodes::GetParameterKey(AnimParameterKey::Move, animation)))
    {
        return 0;
    }
    if (need == kNeedsJump && !(NavigationController::GetJumpHeight(object, interactor) > 0.0f))
    {
        return 0;
    }
    // An animal with no relax type, or an empty one, takes any place that offers relaxing.
    if (need == kNeedsRelax && relaxType && !relaxType->empty() && !HasRelaxFlag(interactor, *relaxType))
    {
        return 0;
    }
    // Satisfiers that are not animals pass this test, so an object may serve a social need too.
    if (IsSocialNeedOfAnimals(need) && interactor->TestBool(ANIMAL) &&
        (IsDeadActor(interactor) || !IsSameKind(object, interactor) ||
         (need == kNeedsCopulate && IsSameSex(object, interactor))))
    {
        return 0;
    }

    float offered = std::isfinite(*offer) ? *offer : 0.0f;
    if (offered > 0.0f)
    {
        offered = ReduceOffer(object, interactor, wasDoor, need, offered);
    }
    // This stands outside the test for a positive amount because the held item brings its own
    // offer, even if the holder's was reduced to 0.
    if (interactor->TestBool(AVATAR) || interactor->TestBool(STAFF))
    {
        offered = HandFedAmount(interactor, animation, need, offered);
    }
    // Deeper water is worth more, but only beyond the swim depth of the animal at its present
    // size. With SWIMDEPTH 20 and scale 1.5 it needs more than 30: depth 50 turns an offer of 10
    // into 5, depth 30 into 0.
    if (offered > 0.0f && interactor->TestBool(CELLWATER) &&
        (need == kNeedsSwim || (need == kNeedsRelax && relaxType && *relaxType == "cellwater")))
    {
        const float depth = FloatOr(*interactor, WATERDEPTH, 0.0f);
        const float needed = FloatOr(*object, SWIMDEPTH, 0.0f) * FloatOr(*object, MORPHSCALE, 1.0f);
        offered = depth > needed ? depth * kWaterDepthScale * offered : 0.0f;
    }
    amount = std::isfinite(offered) ? offered : 0.0f;
    return animation;
}

namespace
{
// The keeper's milk for a young animal is paid from the fodder account: the bottle's price for
// the share of its milk the young drank, at least 1. An item that offers no milk cannot be
// divided by: its share is the whole bottle's minimum.
std::int32_t HandFedMilkCost(std::int32_t price, float scaledAmount, float offer)
{
    // A price of 50 with 2 drunk from an offer of 10 costs 10. Fractions are cut off by the cast.
    const double cost = offer > 0.0f ? static_cast<double>(price) * scaledAmount / offer : 0.0;
    if (!std::isfinite(cost) || cost < 1.0)
    {
        return 1;
    }
    // The limit comes before the cast, since converting a double beyond the integer range is
    // undefined.
    return cost >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(cost);
}

// A satisfier without DECAY does not wear, and one at 1 is used up and stays there.
void AddDecay(GameObject& satisfier, float share)
{
    if (float* decay = FindValue<VariableMap::Float>(satisfier, DECAY); decay && *decay < 1.0f && std::isfinite(share))
    {
        *decay = std::min(1.0f, *decay + share);
    }
}
} // namespace

// Wears down what the animal is consuming, then passes the progress on to the base class. An
// animal driven from outside skips both.
void AnimalAIController::UpdateSkillProgress(const GameObjectPtr& object, NeedCode need, float amount)
{
    if (!object || IsDrivenFromOutside())
    {
        return;
    }
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    if (interactor && IsConsumptionNeed(need))
    {
        GameObject& animal = *object;
        const float use = FloatOr(animal, NeedCodes::GetKey(NeedKey::Use, need), 1.0f);
        // The scaled amount is what the source loses; the base class at the end gets the unscaled
        // one.
        const float scaled = m_useScale * use * amount;
        const KeyId offerKey = NeedCodes::GetKey(NeedKey::Offer, need);
        GameObjectPtr item;
        AppGameObject::FindHeldItem(item, interactor, kHandSlot, false);
        const std::int32_t* cellValue =
            interactor->GetId() == kTerrainCellObjectId ? FindValue<VariableMap::Int>(*interactor, CELL) : nullptr;
        // One source pays, in this order: the item in the interactor's hand, the terrain cell, the
        // interactor itself.
        if (item)
        {
            const float itemOffer = FloatOr(*item, offerKey, 0.0f);
            std::int32_t price = 0;
            if (need == kNeedsMilk && interactor->TestBool(STAFF) && APPAI()->GetPrice("item\\milkbottle", price) &&
                price > 0)
            {
                ECOSIM()->Transaction("fodder", HandFedMilkCost(price, scaled, itemOffer), 1.0f, true, false, false);
            }
            if (float* decay = FindValue<VariableMap::Float>(*item, DECAY))
            {
                // Drinking 5 from an offer of 20 adds 0.25. An item with no offer for this need
                // wears by the animal's DECAYSPEED instead, which avoids a division by 0.
                const float share = itemOffer > 0.0f ? scaled / itemOffer : FloatOr(animal, DECAYSPEED, 0.0f) * amount;
                if (std::isfinite(share))
                {
                    *decay += share;
                }
            }
        }
        else if (cellValue && *cellValue >= 0)
        {
            // The offer comes from the object of the cell, while the wear is written to the ground
            // grid, where ReduceOffer reads it.
            const GameObjectPtr cellObject = GetTerrainCellObject(*cellValue);
            const float offer = cellObject ? FloatOr(*cellObject, offerKey, 0.0f) : 0.0f;
            SurfaceData& surface = TERRAIN()->GetGroundGrid().GetSurfaceData(*cellValue);
            if (offer > 0.0f && surface.decay < 1.0f)
            {
                const float wear = surface.decay + scaled / offer;
                if (std::isfinite(wear))
                {
                    // The wear is stored before the notification, which passes only the cell
                    // index.
                    surface.decay = std::min(1.0f, wear);
                    OnTerrainCellWearChanged(*cellValue);
                }
            }
        }
        else if (!(need == kNeedsMilk && interactor->TestBool(ANIMAL)))
        {
            // A larger satisfier lasts longer: taking 5 from an offer of 10 at scale 2 adds 0.25
            // instead of 0.5. A suckled mother never gets here and does not wear.
            const float offer = FloatOr(*interactor, offerKey, 0.0f) * FloatOr(*interactor, MORPHSCALE, 1.0f);
            if (offer > 0.0f)
            {
                AddDecay(*interactor, scaled / offer);
            }
        }
    }
    GameActorController::UpdateSkillProgress(object, need, amount);
}

// True means the animal is resting or has accepted the order to rest, false that the caller should
// look for something else.
bool AnimalAIController::RestIfTired(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    const float* rest = FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Sat, kNeedsRest));
    // The threshold itself already counts as tired. A missing value or NaN does not.
    if (!rest || !(*rest <= NeedCodes::GetThreshold(kNeedsRest)))
    {
        return false;
    }
    const AnimCode restAnimation = NeedCodes::GetAnimation(kNeedsRest);
    // An animal already set to rest gets no second order.
    if (AnimCodes::GetBaseAction(NavigationController::GetTargetAnim(object)) == restAnimation)
    {
        return true;
    }
    const PathPosition* position = FindValue<VariableMap::Position>(*object, POSITION);
    if (!position)
    {
        return false;
    }
    float amount = 0.0f;
    // The cell must name an action and also offer a positive amount, as an action alone may be
    // worth nothing.
    if (GetCellActionForNeed(object, *position, NavigationController::GetHeading(object), kNeedsRest, amount) == 0 ||
        !(amount > 0.0f))
    {
        return false;
    }
    // The target is the animal's own position, so it lies down without looking for a better place.
    return NavigationController::GoTo(object, *position, -1.0f, kAnimsRest, GameObjectPtr(), 0, true);
}
