// Picking a placed object up so that it follows the pointer, and putting it down again.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/NavigationController.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/SelectGameObject.h"

#include <cmath>
#include <vector>

namespace
{
// The AI state a held or freshly dropped actor starts over in, and the animation it hangs in.
constexpr std::int32_t kPickUpRestartState = 1;
constexpr AnimCode kPickUpHangAnimation = 161;

// Does nothing for an object that is not ground-fixed, so callers may pass null or an object
// already released.
void ReleaseGroundFixedObject(const GameObjectPtr& obj)
{
    if (!obj || !obj->TestBool(GROUNDFIXED))
    {
        return;
    }
    COLLISIONSYSTEM()->UnfixObstacle(obj);
    UnlockGroundUnderObject(obj);
}

// Undoes the release in the opposite order: the ground is locked first, then the obstacle fixed.
// Objects that are no obstacles, or are fixed already, are left alone.
void FixDroppedObstacle(const GameObjectPtr& obj)
{
    if (obj && obj->TestBool(OBSTACLE) && !obj->TestBool(GROUNDFIXED))
    {
        LockGroundUnderObject(obj);
        COLLISIONSYSTEM()->FixObstacleToGround(obj);
    }
}

bool IsDeadActor(const GameObjectPtr& obj)
{
    return AppGameObject::GetAIState(obj);
}
} // namespace

void BuildSystemImpl::PickUpObject(std::uint32_t id)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr obj = manager->ObjectOrNull(id);
    if (!obj)
    {
        return;
    }
    // Children are released only together with a ground-fixed parent; under a loose parent they
    // are not touched.
    if (obj->TestBool(GROUNDFIXED))
    {
        ReleaseGroundFixedObject(obj);
        // Only the direct children: what stands on them stays with them.
        if (const std::vector<std::uint32_t>* children = FindVariable<VariableMap::ULongList>(obj, CHILDIDLIST))
        {
            // The pointer leads into the object's own variables, so the loop runs over a copy that
            // stays valid even if a release changes the list.
            const std::vector<std::uint32_t> ids = *children;
            for (const std::uint32_t child : ids)
            {
                ReleaseGroundFixedObject(manager->ObjectOrNull(child));
            }
        }
    }
    if (obj->TestBool(ACTOR))
    {
        // Gravity stays off while the actor is held; DropPickedObject switches it on again.
        NavigationController::SetGravityMode(obj, false);
        // A dead body keeps the state it decays in.
        if (!IsDeadActor(obj))
        {
            AppGameObject::ReleaseInteractor(obj);
            NavigationController::ResetTarget(obj);
            // With the pointer off the ground the actor stays where it was until a later move.
            if (SingletonExists<GraphicSystemImpl>() && GRAPHICSYSTEM()->mouseOnGround)
            {
                const NiPoint3& point = GRAPHICSYSTEM()->mouseWorldPosition;
                NavigationController::SetTranslation(obj, Vec3f(point.x, point.y, point.z));
            }
            StateMachine::SetAIStateTarget(obj, kPickUpRestartState);
            NavigationController::PlayAnimation(obj, GameObjectPtr(), 0, std::string(), kPickUpHangAnimation);
        }
    }
    // Only the id marks the object as held. An object held before is not put down here.
    movedObjectId = id;
    if (SingletonExists<GuiOperatorsGuide>())
    {
        GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
        guide->SetObject(static_cast<std::int32_t>(id), obj, false);
        // A guide still on its way out counts as well, so picking up again right after a drop
        // brings it back.
        if (guide->IsHidden() || guide->IsHiding())
        {
            guide->Show();
        }
    }
    guideVisible = true;
}

// Picks the object up first when it is not yet held, then sets the mouse action and the overlay,
// and last moves it to the pointer if asked. An object that is already held is not restarted by a
// second pick-up.
bool BuildSystemImpl::BeginMoveObject(const GameObjectPtr& obj, bool rotating, bool obstacle, bool atPointer)
{
    // A handle can outlive the object's registration, so the manager is asked for the id too.
    if (!obj || !GAMEOBJECTMANAGER()->ObjectOrNull(obj->GetId()))
    {
        return false;
    }
    const std::uint32_t id = obj->GetId();
    if (movedObjectId != id)
    {
        PickUpObject(id);
    }
    // A fresh pick-up has already released a ground-fixed object; this step matters for one that
    // was held before the call and is still fixed.
    if (obstacle)
    {
        ReleaseGroundFixedObject(obj);
    }
    dragMode = rotating ? 1 : 0;
    if (SingletonExists<GraphicSystemImpl>())
    {
        SetPlacementOverlayKind(obj->GetFolder());
        const GraphicSystemImpl* graphics = GRAPHICSYSTEM();
        if (atPointer && graphics->mouseOnGround)
        {
            // Without it a bought object waited at the market's place until the mouse moved.
            MoveBuildObject(obj, graphics->mouseWorldPosition);
        }
    }
    // True also when the pointer was off the ground or the spot under it is blocked, since the
    // object is held either way.
    return true;
}

// Tests the place before changing anything, so a refusal leaves the object held as it was. After
// that the height is settled, the ground fixed, the actor restarted, and only then is the held id
// cleared and the object selected.
bool BuildSystemImpl::DropPickedObject()
{
    // Nothing held counts as put down; the guide and the selection stay as they are.
    if (movedObjectId == 0)
    {
        return true;
    }
    // Kept because the held id is cleared before the selection needs it.
    const std::uint32_t formerId = movedObjectId;
    // An object that vanished while held skips all of this, but the held id, the overlay and the
    // guide are still reset below.
    if (const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(formerId))
    {
        if (!CanPlace(obj, nullptr))
        {
            // Still held; CanPlace has shown why.
            return false;
        }
        if (obj->TestBool(TERRAFORMER))
        {
            if (Vec3f* translation = FindVariable<VariableMap::Vec3>(obj, TRANSLATION);
                translation && SingletonExists<TerrainImpl>())
            {
                const float step = TERRAIN()->GetPlateauStepHeight();
                if (step > 0.0f && std::isfinite(step))
                {
                    // Rounds to the nearest plateau step, halves upwards: with a step of 4, a
                    // height of 9 becomes 8 and 10 becomes 12. It comes before the flattening,
                    // which then finds the object at its final height.
                    translation->z = std::floor(translation->z / step + 0.5f) * step;
                }
            }
            FlattenUnderObject(obj);
        }
        FixDroppedObstacle(obj);
        // The children the pick-up released stand on the ground again with their parent.
        if (const std::vector<std::uint32_t>* children = FindVariable<VariableMap::ULongList>(obj, CHILDIDLIST))
        {
            const std::vector<std::uint32_t> ids = *children;
            for (const std::uint32_t child : ids)
            {
                FixDroppedObstacle(GAMEOBJECTMANAGER()->ObjectOrNull(child));
            }
        }
        if (obj->TestBool(ACTOR))
        {
            NavigationController::SetGravityMode(obj, true);
            if (!IsDeadActor(obj))
            {
                NavigationController::ResetTarget(obj);
                StateMachine::SetAIStateTarget(obj, kPickUpRestartState);
            }
        }
        if (ShowsInfluenceArea(obj))
        {
            ApplyInfluenceArea(obj);
        }
    }
    movedObjectId = 0;
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->placementOverlayKind = 0;
    }
    if (SingletonExists<GuiOperatorsGuide>())
    {
        GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
        // Visible also while still on its way in: a quick drop after the pick-up hides it too.
        if (guide->IsShown() || guide->IsShowing())
        {
            guide->Hide();
        }
    }
    guideVisible = false;
    SelectGameObject(formerId, false);
    return true;
}
