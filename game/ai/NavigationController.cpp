// The controller itself: its settings, the attachment of objects in a path animation, the
// setters, the placement of objects and the calls back into the actors' own controllers.
#include "game/ai/NavigationController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/data/PathInterpolator.h"
#include "base/quest/ActorMount.h"
#include "base/quest/ObjectStartAction.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/ai/NavigationVariables.h"

#include <algorithm>
#include <cmath>

using namespace navigation;

namespace
{
// The one set of settings behind GetSettings, SetSettings and ReadSettings. GetSettings hands out
// a reference to it, so a caller that keeps the reference sees later changes.
NavigationController::SettingValues g_settings;

std::wstring MarkerOf(GameObject& object)
{
    // An object without a marker gives an empty string, so the quest events below can still be
    // built for it.
    return ReadOr<VariableMap::WString>(object, OBJECTMARKER, std::wstring());
}

template <VariableMap M> void SetMode(const GameObjectPtr& object, KeyId key, const VariableValue<M>& value)
{
    // Null objects, objects that are not actors and calls during a replay leave the variable
    // untouched. The setters below inherit these conditions from here.
    if (!object || !IsActor(*object) || IsReplayActive())
    {
        return;
    }
    // The sync depends on the result of Write, so a call for which Write returns false ends here.
    if (Write<M>(*object, key, value))
    {
        NavigationController::SyncNavigationVariables(object);
    }
}

// Height and tilt from the stand or swim height: ROTATION x takes the second angle, y the first.
void PlaceAtHeight(GameObject& object, float height, float first, float second)
{
    // Height and tilt are written in place, without the change flag and sync that SetTranslation
    // and SetHeading add. A missing variable is skipped, not created, and the heading in ROTATION
    // z stays as it was.
    if (Vec3f* translation = Find<VariableMap::Vec3>(object, TRANSLATION))
    {
        translation->z = height;
    }
    if (Vec3f* rotation = Find<VariableMap::Vec3>(object, ROTATION))
    {
        rotation->x = second;
        rotation->y = first;
    }
}
} // namespace

const NavigationController::SettingValues& NavigationController::GetSettings()
{
    return g_settings;
}

void NavigationController::SetSettings(const SettingValues& settings)
{
    g_settings = settings;
}

// Reads into the live settings one by one and returns true even when the distances are out of
// order.
bool NavigationController::ReadSettings()
{
    ReadSetting<VariableMap::Bool>("adjustanimtargetdeviation", g_settings.adjustAnimTargetDeviation);
    ReadSetting<VariableMap::Bool>("visitorcollision", g_settings.visitorCollision);
    ReadSetting<VariableMap::Float>("fardistance", g_settings.farDistance);
    ReadSetting<VariableMap::Float>("neardistance", g_settings.nearDistance);
    // The negated test also catches equal distances and NaN: 50 and 50 are reported just as 40 and
    // 50 are. The values are kept as read; the message is the sole consequence here.
    if (!(g_settings.farDistance > g_settings.nearDistance))
    {
        LogConsoleFormat(LOGSOURCE(),
                         L"NavigationController: fardistance # is not above neardistance #: every object is stepped "
                         L"every tick",
                         g_settings.farDistance, g_settings.nearDistance);
    }
    return true;
}

// Gives an object found in the middle of an enter or leave animation its path again, sampled at
// the time it had reached. Having nothing to attach, or getting no path, still counts as success.
bool NavigationController::AttachObject(const GameObjectPtr& object)
{
    if (!object || !AnimCodes::IsEnterOrLeaveAnimation(ReadOr<VariableMap::AnimCode>(*object, ANIMATION, 0)))
    {
        return true;
    }
    GameObject& target = *object;
    NiPointer<PathInterpolator> path = CreatePathInterpolator(object, Read<VariableMap::AnimCode>(target, ANIMATION));
    if (!path)
    {
        return true;
    }
    // Evaluate leaves its result in the interpolator itself, where PlaceAlongAnimation reads it,
    // so the object gets a copy of its own instead of sharing that state.
    NiPointer<PathInterpolator> own = path->Copy();
    SetObjectPathInterpolator(target, own);
    // The same product PathAnimationStep uses: a MOVETIME of 30 at a TIMESCALE of 0.5 samples the
    // path at 15.
    float time =
        ReadOr<VariableMap::Float>(target, MOVETIME, 0.0f) * ReadOr<VariableMap::Float>(target, TIMESCALE, 1.0f);
    // A damaged save must not leave the path unsampled.
    if (!std::isfinite(time))
    {
        // NaN has to be caught before the clamp, since its comparisons are all false and
        // std::clamp would pass it through.
        time = 0.0f;
    }
    // A time beyond the end samples the end pose: 50 on a path of duration 40 is evaluated at 40.
    own->Evaluate(std::clamp(time, 0.0f, own->duration));
    return true;
}

// Setters ------------------------------------------------------------------------------------------

void NavigationController::SetWalkAnim(const GameObjectPtr& object, AnimCode animation)
{
    SetMode<VariableMap::AnimCode>(object, WALKANIM, animation);
}

void NavigationController::SetGravityMode(const GameObjectPtr& object, bool on)
{
    SetMode<VariableMap::Bool>(object, GRAVITYMODE, on);
}

void NavigationController::SetFlyMode(const GameObjectPtr& object, bool on)
{
    // While this is set on an actor, PlaceOnWater keeps its height instead of dropping it to the
    // floor.
    SetMode<VariableMap::Bool>(object, FLYMODE, on);
}

void NavigationController::SetSlideMode(const GameObjectPtr& object, bool on)
{
    SetMode<VariableMap::Bool>(object, SLIDEMODE, on);
}

void NavigationController::SetWayMode(const GameObjectPtr& object, bool on)
{
    SetMode<VariableMap::Bool>(object, WAYMODE, on);
}

void NavigationController::SetWaterMode(const GameObjectPtr& object, bool on)
{
    SetMode<VariableMap::Bool>(object, WATERMODE, on);
}

void NavigationController::SetDiveMode(const GameObjectPtr& object, bool on)
{
    // Like the fly mode, this keeps PlaceOnWater from lifting the actor to its swim height.
    SetMode<VariableMap::Bool>(object, DIVEMODE, on);
}

void NavigationController::SetSmoothMode(const GameObjectPtr& object, std::uint16_t mode)
{
    SetMode<VariableMap::UShort>(object, SMOOTHMODE, mode);
}

AnimCode NavigationController::GetWalkAnim(const GameObjectPtr& object)
{
    return object ? Read<VariableMap::AnimCode>(*object, WALKANIM) : 0;
}

AnimCode NavigationController::GetTargetAnim(const GameObjectPtr& object)
{
    // A null object gives 0, which PathAnimationStep treats as having no target animation.
    return object ? Read<VariableMap::AnimCode>(*object, TARGETANIM) : 0;
}

bool NavigationController::GetGravityMode(const GameObjectPtr& object)
{
    return object && Read<VariableMap::Bool>(*object, GRAVITYMODE);
}

bool NavigationController::GetWayMode(const GameObjectPtr& object)
{
    return object && Read<VariableMap::Bool>(*object, WAYMODE);
}

// Stores directly, without the actor and replay conditions or the sync of SetMode. MountedStep
// uses it when the interactor is gone, and StartJump so that standing is the target animation of a
// jump.
void NavigationController::StoreTargetAnim(const GameObjectPtr& object, AnimCode animation)
{
    if (object)
    {
        *object->AnimCodeAt(TARGETANIM) = animation;
    }
}

void NavigationController::SetInteractorId(const GameObjectPtr& object, std::uint32_t id)
{
    // Unlike the mode setters this has no replay condition, so the interactor can also change
    // during a replay.
    if (object && IsActor(*object) && Write<VariableMap::ULong>(*object, INTERACTORID, id))
    {
        SyncNavigationVariables(object);
    }
}

// Placement ------------------------------------------------------------------------------------------

void NavigationController::SetHeading(const GameObjectPtr& object, float angle)
{
    if (!object)
    {
        return;
    }
    // Tested before the comparison below: NaN differs from everything, so it would be stored and
    // synced on each call.
    if (!std::isfinite(angle))
    {
        LogConsoleFormat(LOGSOURCE(), L"NavigationController::SetHeading: heading # of object # is not a number", angle,
                         object->GetId());
        return;
    }
    const float heading = NormalizeAngle(angle);
    GameObject& target = *object;
    Vec3f* rotation = Find<VariableMap::Vec3>(target, ROTATION);
    if (!rotation)
    {
        target.Vec3At(ROTATION);
        return;
    }
    // Compared after normalizing, so an unchanged heading causes neither a flag nor a sync. Since
    // the value is written through the pointer and not by Write, the change has to be flagged by
    // hand.
    if (rotation->z != heading)
    {
        rotation->z = heading;
        target.SetVec3Changed(ROTATION);
        SyncNavigationVariables(object);
    }
}

void NavigationController::SetTranslation(const GameObjectPtr& object, const Vec3f& translation)
{
    if (!object)
    {
        return;
    }
    // A refused place leaves the object where it was, and the collision system never sees the
    // value.
    if (!IsFiniteVector(translation))
    {
        LogConsoleFormat(LOGSOURCE(), L"NavigationController::SetTranslation: object # refused a place off the numbers",
                         object->GetId());
        return;
    }
    GameObject& target = *object;
    // An object that has not moved skips the collision system, the flag and the sync, which
    // matters for callers that place it each step.
    if (Read<VariableMap::Vec3>(target, TRANSLATION) == translation)
    {
        return;
    }
    // The move goes through the collision system first, so that the flag and the sync that follow
    // concern the new place.
    COLLISIONSYSTEM()->SetObjectTranslation(object, translation);
    FlagPlace(target);
    SyncNavigationVariables(object);
}

void NavigationController::SetPosition(const GameObjectPtr& object, const PathPosition& position)
{
    // Mesh positions are set for actors alone, while SetTranslation accepts other objects too.
    if (!object || !IsActor(*object))
    {
        return;
    }
    GameObject& target = *object;
    if (Read<VariableMap::Position>(target, POSITION) == position)
    {
        return;
    }
    COLLISIONSYSTEM()->SetObjectMeshPosition(object, position, 0.0f, 0.0f);
    FlagIfPresent<VariableMap::Position>(target, POSITION);
    SyncNavigationVariables(object);
}

void NavigationController::PlaceOnGround(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // Both angles are filled in by GetStandHeight along with the height it returns.
    float first = 0.0f;
    float second = 0.0f;
    const float height = COLLISIONSYSTEM()->GetStandHeight(object, first, second);
    PlaceAtHeight(*object, height, first, second);
}

void NavigationController::PlaceOnWater(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // The terrain layer places every object through here after the ground changed, measured as the
    // ground pass of the step measures: a swimmer at its swim height, anything else on its floor.
    // An actor up in the air or down in the deep keeps its height and is only lifted out of the
    // ground; dropping a flying bird to the ground or lifting a diver to the surface whenever
    // the ground changes nearby would undo what its own step does.
    GameObject& target = *object;
    const GroundUnder under = MeasureGround(object);
    // The higher of the two wins: with the floor at 1, a swim height of 5 gives 5, but one of -2
    // gives 1, so shallow water does not pull a swimmer into the ground.
    float height = target.HasFloat(SWIMDEPTH) ? std::max(under.swim, under.floor) : under.floor;
    const Vec3f* translation = Find<VariableMap::Vec3>(target, TRANSLATION);
    if (translation && IsActor(target) && (target.TestBool(FLYMODE) || target.TestBool(DIVEMODE)))
    {
        // With the floor at 10, an actor at 30 stays at 30 and one at 4 is raised to 10. The swim
        // height plays no part here.
        height = std::max(translation->z, under.floor);
    }
    // Pitch ends up in ROTATION y and roll in x. A flying or diving actor keeps its height but
    // still takes this tilt.
    PlaceAtHeight(target, height, under.pitch, under.roll);
}

// Notifications ---------------------------------------------------------------------------------------

void NavigationController::NotifyStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                             std::int32_t& animation)
{
    ActorController* controller = object ? ActorControllerOf(*object) : nullptr;
    // Without a controller the quest system hears nothing either, so the events below concern
    // controlled actors.
    if (!controller)
    {
        return;
    }
    QuestSystem* quests = QUESTSYSTEM();
    ObjectStartAction started(object->GetName(), object->GetFolder(), MarkerOf(*object), animation);
    quests->DispatchObjectiveEvent(&started);
    // The mount event comes in addition to the start event and names the interactor, not the
    // rider.
    if (interactor && AnimCodes::IsMountedClass(animation))
    {
        ActorMount mount(interactor->GetName(), interactor->GetFolder(), MarkerOf(*interactor));
        quests->DispatchObjectiveEvent(&mount);
    }
    // Called after the quest events, so those carry the requested animation whatever the
    // controller does with the code it is handed.
    controller->OnStartAction(object, interactor, animation);
}

void NavigationController::NotifyMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                                             std::int32_t& animation)
{
    if (ActorController* controller = object ? ActorControllerOf(*object) : nullptr)
    {
        // The caller's animation is passed on for the controller to work with; without a
        // controller it keeps its value.
        controller->OnMoveBlocked(object, blocker, value, animation);
    }
}

void NavigationController::NotifyCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                                              std::int32_t& animation)
{
    if (ActorController* controller = object ? ActorControllerOf(*object) : nullptr)
    {
        controller->OnCollidedWith(object, other, value, animation);
    }
}

void NavigationController::NotifyAnimationChanged(const GameObjectPtr& object, AnimCode newAnimation,
                                                  AnimCode oldAnimation)
{
    ActorController* controller = object ? ActorControllerOf(*object) : nullptr;
    if (!controller)
    {
        return;
    }
    // Codes outside the table read as class 0, so they never count as mounted.
    if (AnimCodes::IsMountedClass(newAnimation) && !AnimCodes::IsMountedClass(oldAnimation))
    {
        GameObject& target = *object;
        // The maxima must be cleared too, because MountedStep only ever raises them: after a ride
        // that reached 12, a new one reaching 8 would still show 12.
        for (KeyId key : {MOUNTEDVELOCITY, MOUNTEDACCELERATION, MAXMOUNTEDVELOCITY, MAXMOUNTEDACCELERATION})
        {
            if (float* value = Find<VariableMap::Float>(target, key))
            {
                *value = 0.0f;
            }
        }
        if (Vec3f* velocity = Find<VariableMap::Vec3>(target, MOUNTEDVELOCITYTRANSLATION))
        {
            *velocity = Vec3f();
        }
    }
    // Comes after the reset, so the controller finds the ride figures already at zero.
    controller->OnAnimationChanged(object, newAnimation, oldAnimation);
}

void NavigationController::NotifyChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation)
{
    if (ActorController* controller = object ? ActorControllerOf(*object) : nullptr)
    {
        // With no controller the idle animation the caller put in stands.
        controller->ChooseIdleAnimation(object, animation);
    }
}
