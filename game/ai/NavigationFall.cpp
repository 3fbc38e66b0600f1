// Gravity actors outdoors: by the height against the ground and the water surface and by the
// vertical move, the animation that fits land, water or air. When the medium changes under a
// running request the path and the target animation go, so that the actor's controller plans
// anew.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

using namespace navigation;

namespace
{
// Vertical moves per tick beyond these rise or fall; the band around surface and ground.
constexpr float kLevelMove = 4.0f;
// Used only when an actor without FLYMODE rises at or above the water surface: a move faster than
// this picks 146 instead of 130.
constexpr float kLeapMove = 10.0f;
constexpr float kBand = 9.0f;
// Stands in for DIVEDEPTH when the object has no such variable.
constexpr float kDefaultDiveDepth = 50.0f;

using Mapping = std::initializer_list<std::pair<AnimCode, AnimCode>>;

// Replaces the animation by the first pair that matches and stops there, so one call makes at most
// one replacement; a code the table does not list stays as it is.
void Map(std::int32_t& next, Mapping mapping)
{
    for (const auto& [from, to] : mapping)
    {
        if (next == from)
        {
            next = to;
            return;
        }
    }
}

constexpr Mapping kDescent = {{110, 155}, {111, 149}, {112, 150}, {114, 152}};
constexpr Mapping kWaterForms = {{109, 136}, {110, 130}, {111, 131}, {112, 132}, {200, 226}, {221, 230}};
constexpr Mapping kBackToLand = {{130, 110}, {131, 111}, {132, 112}, {134, 114}, {136, 109}};
constexpr Mapping kDeadInWater = {{200, 226}, {221, 230}};

// Not the opposite of IsWaterClass: an animation whose class is in neither list fails both tests,
// so it never costs the actor its target in DropTargetWhen.
bool IsLandClass(AnimCode animation)
{
    const std::int32_t kind = AnimCodes::GetClass(animation);
    return kind == kAnimClassOther || kind == kAnimClassGround || kind == kAnimClassMounted;
}

bool IsWaterClass(AnimCode animation)
{
    const std::int32_t kind = AnimCodes::GetClass(animation);
    return kind == kAnimClassInWater || kind == kAnimClassSwimming || kind == kAnimClassDiving;
}

// The water forms of the stop, stand and turn animations only.
void WaterFormsOfStandAndTurn(std::int32_t& next)
{
    // The range keeps out 200 and 221, which the table would map as well; codes outside 109 to 112
    // pass unchanged.
    if (next >= 109 && next <= 112)
    {
        Map(next, kWaterForms);
    }
}

// The inputs the cases of one FallStep share. It holds references to the caller's animation and to
// the height inside TRANSLATION, so it sees each clamp at once and its const methods still change
// the animation; it must not outlive the call.
struct Fall
{
    const GameObjectPtr& object;
    std::int32_t& next;
    float& z;
    float swim;
    bool flyer;
    float flyHeight;

    void Drop() const { DropFollowedPath(object); }
    void DropAndPlay(AnimCode animation) const
    {
        Drop();
        next = animation;
    }
    // Call it after the animation has been chosen, because the mismatch is judged by the class of
    // the new one. Besides the path it resets the target animation to stand, which DropAndPlay
    // alone leaves as requested.
    void DropTargetWhen(bool mismatch) const
    {
        if (mismatch)
        {
            Drop();
            NavigationController::StoreTargetAnim(object, kAnimStand);
        }
    }
    void TakeOff() const
    {
        if (next == kAnimWalk)
        {
            // The height counts from the water level: with FLYHEIGHT 200 and the surface at 100, a
            // walker at 300 gets 152 and one at 299 gets 154. Without FLYHEIGHT the limit is 0.
            next = z - swim >= flyHeight ? 152 : 154; // fly, flyup
            return;
        }
        Map(next, {{110, 148}, {111, 149}, {112, 150}});
    }
};
} // namespace

bool NavigationController::IsInteractorOnLand(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObjectPtr interactor;
    GetInteractor(interactor, object);
    // An actor as interactor never counts as on land, and a BOAT object gets false for every
    // interactor. So this and IsInteractorInWater can both be false, as they are when there is no
    // interactor.
    return interactor && !IsActor(*interactor) && !interactor->TestBool(CELLWATER) && !object->TestBool(BOAT) &&
           !interactor->HasFloat(SWIMDEPTH);
}

bool NavigationController::IsInteractorInWater(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObjectPtr interactor;
    GetInteractor(interactor, object);
    return interactor && (IsActor(*interactor) || interactor->TestBool(CELLWATER) || interactor->HasFloat(SWIMDEPTH));
}

// Sorts first by vertical move (rising, falling, level), then by water or dry ground, then by
// height. The animation is both input and result: many cases only translate the one passed in, so
// a code without a rule survives. Without TRANSLATION nothing changes.
void NavigationController::FallStep(const GameObjectPtr& object, std::int32_t& next, float ground, float swim,
                                    std::int32_t ticks)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    Vec3f* translation = Find<VariableMap::Vec3>(target, TRANSLATION);
    if (!translation)
    {
        return;
    }
    Vec3f move;
    Vec3f turn;
    GetBlendedMove(object, move, turn);
    const float n = static_cast<float>(ticks);
    // The move and the limits it is compared with are both scaled by the ticks, so the choice
    // depends on the move per tick: 5 over 4 ticks gives 20 against a limit of 16 and rises, while
    // exactly 4 per tick is still level.
    const float v = move.z * n;
    const Fall fall{object,
                    next,
                    translation->z,
                    swim,
                    target.TestBool(FLYMODE),
                    ReadOr<VariableMap::Float>(target, FLYHEIGHT, 0.0f)};
    float& z = translation->z;
    const float g = ground;
    const float s = swim;
    const float diveDepth = ReadOr<VariableMap::Float>(target, DIVEDEPTH, kDefaultDiveDepth);
    // The water must be at least the dive depth deep: with the surface at 100 and a depth of 50,
    // ground at 50 qualifies and ground at 51 does not.
    const bool diveDeep = target.TestBool(DIVEMODE) && g <= s - diveDepth;
    // Ground exactly at the water level counts as dry.
    const bool water = s > g;
    // Only asked where a rule needs them.
    const auto atTargetOnLand = [&] { return IsAtTarget(object) && IsInteractorOnLand(object); };
    const auto atTargetInWater = [&] { return IsAtTarget(object) && IsInteractorInWater(object); };

    if (v > kLevelMove * n) // rising
    {
        if (water)
        {
            if (z >= s)
            {
                if (fall.flyer)
                {
                    fall.TakeOff();
                }
                else
                {
                    // With the surface at 100, an actor at 105 rising 6 per tick gets 130; at 110
                    // it is beyond the band and gets 146, as it would at 105 with a move of 11.
                    // The path goes in both cases.
                    fall.DropAndPlay(v > kLeapMove * n || z > s + kBand ? 146 : 130);
                }
            }
            else if (!target.TestBool(FOUNDER))
            {
                // An object with FOUNDER set keeps its path and animation while it rises under
                // water.
                fall.DropAndPlay(143);
            }
            fall.DropTargetWhen(IsLandClass(next));
        }
        else
        {
            if (z > g && fall.flyer)
            {
                fall.TakeOff();
            }
            else
            {
                // Also taken by a flyer that is not above the ground yet, so it loses its path
                // here, whereas TakeOff keeps it.
                fall.DropAndPlay(146);
            }
            fall.DropTargetWhen(IsWaterClass(next));
        }
        return;
    }

    if (v < -kLevelMove * n) // falling
    {
        if (water)
        {
            if (z > s)
            {
                if (fall.flyer)
                {
                    Map(next, kDescent);
                    if (IsWaterClass(next))
                    {
                        // Catches what the descent table left in a water animation, since the
                        // flyer is still above the surface.
                        next = 155;
                    }
                }
                else
                {
                    fall.DropAndPlay(147);
                }
            }
            else if (z > g)
            {
                if (atTargetOnLand())
                {
                    // The path is kept here, so an actor bound for a target on land is not stopped
                    // by sinking.
                    next = 144;
                }
                else if (diveDeep)
                {
                    if (next == kAnimWalk)
                    {
                        // With the surface at 100 and a dive depth of 50, a walker at 50 or lower
                        // gets 141 and one at 51 gets 144.
                        next = s - diveDepth >= z ? 141 : 144;
                    }
                    else
                    {
                        Map(next, kWaterForms);
                    }
                }
                else
                {
                    fall.DropAndPlay(kAnimWaterStand);
                }
            }
            else
            {
                // Writes straight into TRANSLATION, lifting an actor that sank below the bottom
                // back onto it.
                z = g;
                if (atTargetOnLand())
                {
                    WaterFormsOfStandAndTurn(next);
                }
                else if (diveDeep)
                {
                    next = next == 111 ? 131 : next == 112 ? 132 : next == kAnimWalk ? 141 : kAnimWaterStand;
                }
                else
                {
                    fall.DropAndPlay(kAnimWaterStand);
                }
            }
            fall.DropTargetWhen(IsLandClass(next));
        }
        else
        {
            if (z > g)
            {
                if (fall.flyer)
                {
                    Map(next, kDescent);
                    if (IsLandClass(next))
                    {
                        next = 155;
                    }
                }
                else
                {
                    fall.DropAndPlay(147);
                }
            }
            else
            {
                z = g;
                next = kAnimStand;
                // The stored move is cleared with the landing, so that the downward move does not
                // remain in MOVETRANSLATION. The path is kept unless the check below finds a
                // mismatch.
                if (Vec3f* stored = Find<VariableMap::Vec3>(target, MOVETRANSLATION))
                {
                    *stored = Vec3f();
                }
            }
            fall.DropTargetWhen(IsWaterClass(next));
        }
        return;
    }

    // Level.
    if (water)
    {
        if (z > s + kBand)
        {
            if (IsWaterClass(next))
            {
                next = 147;
            }
            else if (fall.flyer)
            {
                Map(next, {{110, 155}, {111, 149}, {112, 150}, {114, 152}, {200, 226}, {221, 230}});
            }
            else
            {
                fall.DropAndPlay(v < 0.0f ? 147 : 146);
            }
        }
        else if (z >= s - kBand)
        {
            // The surface band is tested before the bottom band, so it wins in shallow water: with
            // the surface at 100 and ground at 95, an actor at 95 is lifted to 100.
            z = s;
            // The height is already the surface here, so this asks whether the water is deeper
            // than the band. At a depth of 9 or less the actor falls through to the cases below.
            if (atTargetOnLand() && z > g + kBand)
            {
                next = 144;
            }
            else if (diveDeep)
            {
                if (next == kAnimWalk)
                {
                    next = 144;
                }
                else
                {
                    Map(next, kWaterForms);
                }
            }
            else if (v == 0.0f)
            {
                if (fall.flyer && next == kAnimWalk)
                {
                    next = 152;
                }
                else if (next == kAnimWalk || next == 124 || next == 125 || next == 126)
                {
                    // Only an exactly level move lets the actor swim on; with any slight rise or
                    // sink the branch below applies.
                    next = 134; // swim
                }
                else
                {
                    Map(next, kWaterForms);
                }
            }
            else
            {
                // Comparing with the old code shows whether the table applied: 200 becomes 226 and
                // 221 becomes 230, and whatever was not mapped becomes the water stand.
                const std::int32_t before = next;
                Map(next, kDeadInWater);
                if (next == before)
                {
                    next = kAnimWaterStand;
                }
            }
        }
        else if (z <= g + kBand)
        {
            z = g;
            if (atTargetOnLand())
            {
                // Animations outside 109 to 112 go on unchanged, so the actor keeps its movement
                // along the bottom towards a target on land.
                WaterFormsOfStandAndTurn(next);
            }
            else if (atTargetInWater())
            {
                next = 143;
            }
            else if (diveDeep)
            {
                Map(next, {{109, 136}, {110, 130}, {111, 131}, {112, 132}, {114, 141}, {134, 143}});
            }
            else
            {
                next = 143;
            }
        }
        else
        {
            if (atTargetOnLand())
            {
                next = 144;
            }
            else if (atTargetInWater())
            {
                next = 143;
            }
            else if (diveDeep)
            {
                if (next == kAnimWalk)
                {
                    next = s - diveDepth >= z ? 141 : 144;
                }
                else
                {
                    // Has no entry for 114, unlike the table used at the bottom, because walking
                    // is decided by depth just above.
                    Map(next, {{109, 136}, {110, 130}, {111, 131}, {112, 132}, {134, 143}});
                }
            }
            else
            {
                next = 143;
            }
        }
        fall.DropTargetWhen(IsLandClass(next));
        return;
    }

    if (z > g + kBand)
    {
        if (fall.flyer)
        {
            Map(next, kDescent);
            if (IsLandClass(next))
            {
                next = 155;
            }
        }
        else
        {
            // A level move of exactly 0 counts as not sinking and gives 146.
            fall.DropAndPlay(v < 0.0f ? 147 : 146);
        }
    }
    else
    {
        // Applies to every height up to 9 above the ground and to any height below it, so small
        // steps in the terrain do not start a fall.
        z = g;
        if (v == 0.0f)
        {
            Map(next, kBackToLand);
            if (fall.flyer && AnimCodes::GetClass(next) == kAnimClassGround)
            {
                // A flyer already playing 152 keeps it; from any other animation, or without
                // ANIMATION, it gets 154.
                next = ReadOr<VariableMap::AnimCode>(target, ANIMATION, 0) == 152 ? 152 : 154;
            }
        }
        else if (next != 200 && next != 221)
        {
            // A small vertical move on the ground ends in a stand, even for a water animation,
            // which only the exactly level case translates to its land form; 200 and 221 are left
            // alone.
            next = kAnimStand;
        }
    }
    fall.DropTargetWhen(IsWaterClass(next));
}
