// Activation: an object joins the systems, starts its effects and tells the peers.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/StateMachine.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationMessages.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <set>

namespace
{
// The AI-state target of a dead actor.
constexpr std::int32_t kDeadState = 18;

// Copied: activating and deactivating may change the lists being walked.
std::vector<std::uint32_t> IdList(const GameObjectPtr& object, KeyId key)
{
    // A missing list reads as an empty one, so the loops over it need no test of their own.
    return object->HasULongList(key) ? *object->ULongListAt(key) : std::vector<std::uint32_t>();
}

// Writes only a flag the object already has: nothing is added, and no peer is told, unlike in
// ChangeActive.
void SetBoolIfPresent(const GameObjectPtr& object, KeyId key, bool value)
{
    if (object->HasBool(key))
    {
        *object->BoolAt(key) = value;
    }
}

// Changes ACTIVE and tells the peers when it changed.
void ChangeActive(const GameObjectPtr& object, bool active)
{
    // Keeps a repeated call from sending the same state again. It does not guard the systems:
    // Activate and Deactivate have registered or unregistered the object before they get here.
    if (object->TestBool(ACTIVE) == active)
    {
        return;
    }
    if (object->HasBool(ACTIVE))
    {
        *object->BoolAt(ACTIVE) = active;
    }
    else
    {
        object->AddBool("active", active);
    }
    // The entry holds the key and no value; the new value is already stored on the object when the
    // message goes out.
    appobjects::SendVariableChanges(object->GetId(), {{0, ACTIVE}});
}

// Children at any depth, each once (a broken hierarchy with a cycle ends).
void CollectDescendants(const GameObjectPtr& object, std::set<std::uint32_t>& ids)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    // An open list instead of recursion, so a deep hierarchy does not use up the call stack.
    std::vector<GameObjectPtr> open{object};
    while (!open.empty())
    {
        const GameObjectPtr current = open.back();
        open.pop_back();
        for (KeyId list : {LAYERIDLIST, CHILDIDLIST, LIMBIDLIST})
        {
            for (std::uint32_t id : IdList(current, list))
            {
                const GameObjectPtr child = manager->ObjectOrNull(id);
                // Ids without an object are skipped, and insert answers false for an id seen
                // before. The start object is kept out by its own test: with A holding B and B
                // holding A, the result is only B.
                if (child && child != object && ids.insert(id).second)
                {
                    open.push_back(child);
                }
            }
        }
    }
}

// Sets or clears STARTED with the effects, and tells the peers.
void MarkStarted(const GameObjectPtr& object, bool started)
{
    // The flag and the message depend on a change, the effects below do not: an object without
    // STARTED, or with the value already set, still has its effects started or stopped.
    if (object->HasBool(STARTED) && *object->BoolAt(STARTED) != started)
    {
        *object->BoolAt(STARTED) = started;
        appobjects::SendVariableChanges(object->GetId(), {{0, STARTED}});
    }
    if (started)
    {
        AppGameObject::StartObject(object);
    }
    else
    {
        AppGameObject::StopObject(object);
    }
}

// Starts particles, morph and sound of the object, then of its CHILDIDLIST children at any depth.
// Limbs and layers are not walked here. The visited set is shared by the whole walk, so a child
// listed twice or a cycle is handled once.
void StartEffects(const GameObjectPtr& object, std::set<std::uint32_t>& visited)
{
    if (!visited.insert(object->GetId()).second)
    {
        return;
    }
    AppObjectSystems& systems = AppGameObject::ObjectSystems();
    const bool morph = object->TestBool(MORPHANIMATION);
    if (object->TestBool(PARTICLE))
    {
        systems.SetParticlesActive(object, true);
    }
    if (morph)
    {
        SetBoolIfPresent(object, TEMPORARYCOPY, true);
    }
    const bool hasTime = object->HasFloat(TIME);
    const bool hasMaxTime = object->HasFloat(MAXTIME);
    // A time outside the range starts over, unless PLAY is set. With MAXTIME 10, a TIME of 12, 10
    // or -1 becomes 0 and a TIME of 5 stays. Without MAXTIME only a negative time is reset.
    if (!object->TestBool(PLAY) && hasTime)
    {
        float& time = *object->FloatAt(TIME);
        if (time < 0.0f || (hasMaxTime && time >= *object->FloatAt(MAXTIME)))
        {
            time = 0.0f;
        }
    }
    // With the AI time standing still a morph animation shows its end at once.
    if (morph && systems.GetAISpeed() == 0 && hasTime && hasMaxTime)
    {
        *object->FloatAt(TIME) = *object->FloatAt(MAXTIME);
        // Takes back the flag raised above, as the morph is already at its end. This block must
        // follow the reset: a TIME of 10 with MAXTIME 10 is first set to 0 and then put back to
        // 10.
        SetBoolIfPresent(object, TEMPORARYCOPY, false);
        SetBoolIfPresent(object, AUTOSTARTER, false);
    }
    systems.PlayObjectSound(object, object->TestBool(LOOP));
    for (std::uint32_t id : IdList(object, CHILDIDLIST))
    {
        if (const GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            StartEffects(child, visited);
        }
    }
}

// The counterpart of StartEffects over the same children. TIME and AUTOSTARTER are left as they
// are, so a later start goes on from the stored time if it is still in range.
void StopEffects(const GameObjectPtr& object, std::set<std::uint32_t>& visited)
{
    if (!visited.insert(object->GetId()).second)
    {
        return;
    }
    AppObjectSystems& systems = AppGameObject::ObjectSystems();
    if (object->TestBool(PARTICLE))
    {
        systems.SetParticlesActive(object, false);
    }
    systems.StopObjectSound(object);
    if (object->TestBool(MORPHANIMATION))
    {
        SetBoolIfPresent(object, TEMPORARYCOPY, false);
    }
    for (std::uint32_t id : IdList(object, CHILDIDLIST))
    {
        if (const GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            StopEffects(child, visited);
        }
    }
}
} // namespace

namespace AppGameObject
{
// The object joins the systems before ACTIVE changes and the peers hear of it, and its children
// follow after it. A null object is ignored, which lets ActivateById pass on the result of a
// failed look-up, such as a stale id in a child list.
void Activate(const GameObjectPtr& object, bool withChildren)
{
    if (!object)
    {
        return;
    }
    RegisterWithSystems(object);
    ChangeActive(object, true);
    if (withChildren)
    {
        for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
        {
            for (std::uint32_t child : IdList(object, list))
            {
                ActivateById(child, true);
            }
        }
    }
}

void ActivateById(std::uint32_t id, bool withChildren)
{
    Activate(GAMEOBJECTMANAGER()->ObjectOrNull(id), withChildren);
}

// Mirrors Activate: the systems are left first, then ACTIVE is cleared, then the children follow,
// each with its own descendants.
void Deactivate(const GameObjectPtr& object, bool withChildren)
{
    if (!object)
    {
        return;
    }
    UnregisterFromSystems(object);
    ChangeActive(object, false);
    if (withChildren)
    {
        for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
        {
            for (std::uint32_t child : IdList(object, list))
            {
                DeactivateById(child, true);
            }
        }
    }
}

void DeactivateById(std::uint32_t id, bool withChildren)
{
    Deactivate(GAMEOBJECTMANAGER()->ObjectOrNull(id), withChildren);
}

bool IsActive(const GameObjectPtr& object)
{
    return object && object->TestBool(ACTIVE);
}

bool IsActiveById(std::uint32_t id)
{
    return IsActive(GAMEOBJECTMANAGER()->ObjectOrNull(id));
}

// Answers whether the object is dead, not which state it is in: true only when both AI variables
// exist and the state target is 18. The presence tests come first, so the state machine is not
// asked about an object without them.
bool GetAIState(const GameObjectPtr& object)
{
    return object && object->HasLong(AISTATE) && object->HasLong(AISTATETARGET) &&
           StateMachine::GetAIStateTarget(object) == kDeadState;
}

void PrepareGraphic(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    AppObjectSystems& systems = ObjectSystems();
    systems.InitGraphicVariables(object);
    if (object->TestBool(FENCE) || object->TestBool(JAMBLESSRAIL))
    {
        systems.RebuildFence(object);
    }
}

// Joins the object to the systems in a fixed order. The graphic variables are prepared before the
// graphic system takes the object, and the sound set is made before the two steps below that look
// up sounds in it.
void RegisterWithSystems(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    AppObjectSystems& systems = ObjectSystems();
    PrepareGraphic(object);
    systems.AddToCollision(object);
    systems.CreateSoundSet(object);
    systems.RegisterWithAI(object);
    systems.AddLight(object);
    systems.AddCamera(object);
    systems.AddGraphic(object);
    // An object whose STARTED was set beforehand, as creation does for AUTOSTARTER, gets its
    // effects here. The flag itself is not touched and no peer is told.
    if (object->TestBool(STARTED))
    {
        StartObject(object);
    }
    // IsClosed is false for an object without OPEN, so only one that can be closed and is closed
    // stays silent.
    if (!IsClosed(object) && object->HasAnimCode(ANIMATION))
    {
        systems.PlayAnimationSound(object, *object->AnimCodeAt(ANIMATION));
    }
    if (object->TestBool(TERRAFORMER) || object->TestBool(GROUNDLOCKER))
    {
        systems.RegisterTerraformer(object);
    }
    // GROUNDFIXED marks an obstacle that is fixed already; it is not fixed a second time.
    if (object->TestBool(OBSTACLE) && !object->TestBool(GROUNDFIXED))
    {
        systems.FixToGround(object);
    }
    if (object->TestBool(HEATRADIATOR) || object->TestBool(COOLINGUNIT))
    {
        systems.ApplyClimateInfluence(object);
    }
    systems.AddToObjectScan(object);
    systems.DispatchDayChange();
}

// Leaves the systems in the reverse of the joining order: the object scan first, then graphic,
// camera, light, AI and sounds, with collision last.
void UnregisterFromSystems(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    AppObjectSystems& systems = ObjectSystems();
    const std::uint32_t id = object->GetId();
    systems.RemoveFromObjectScan(object);
    systems.RemoveGraphic(id);
    if (object->TestBool(GROUNDFIXED))
    {
        systems.ReleaseGroundFix(object);
        systems.ReleaseGroundLock(object);
    }
    systems.RemoveCamera(id);
    systems.RemoveLight(id);
    systems.UnregisterFromAI(id);
    systems.DropSounds(id);
    systems.RemoveFromCollision(id);
}

// Each call begins with an empty visited set, so the guard against cycles holds within one walk
// and does not block a later start.
void StartObject(const GameObjectPtr& object)
{
    if (object)
    {
        std::set<std::uint32_t> visited;
        StartEffects(object, visited);
    }
}

void StopObject(const GameObjectPtr& object)
{
    if (object)
    {
        std::set<std::uint32_t> visited;
        StopEffects(object, visited);
    }
}

// False for null and for an object without OPEN: not closed does not mean that the object can be
// opened.
bool IsClosed(const GameObjectPtr& object)
{
    return object && object->HasBool(OPEN) && !*object->BoolAt(OPEN);
}

void MarkObjectStarted(const GameObjectPtr& object)
{
    if (object)
    {
        MarkStarted(object, true);
    }
}

void MarkObjectStopped(const GameObjectPtr& object)
{
    if (object)
    {
        MarkStarted(object, false);
    }
}

// Does nothing when the object has no OPEN or already has the wanted value, so effects, indication
// and climate react only to a real change.
void SetOpen(const GameObjectPtr& object, bool open)
{
    if (!object || !object->HasBool(OPEN) || *object->BoolAt(OPEN) == open)
    {
        return;
    }
    *object->BoolAt(OPEN) = open;
    MarkStarted(object, open);
    UpdateIndication(open ? std::wstring() : std::wstring(L"closed"), object, 0.0f, NiPoint3(0.0f, 0.0f, 0.0f));
    // Must come after OPEN is written, since the influence is worked out anew for the opened or
    // closed state.
    if (object->TestBool(COOLINGUNIT) || object->TestBool(HEATRADIATOR))
    {
        ObjectSystems().ApplyClimateInfluence(object);
    }
    // MarkStarted above has already run the effects of the CHILDIDLIST children, but set STARTED
    // only on the object itself. This pass sets it on the descendants and also reaches limbs and
    // layers. A child may be started more than once on the way; PlayObjectSound leaves a sound
    // that is already playing alone.
    std::set<std::uint32_t> descendants;
    CollectDescendants(object, descendants);
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::uint32_t id : descendants)
    {
        // Looked up again by id, because starting or stopping an earlier descendant may have
        // changed what exists.
        if (const GameObjectPtr descendant = manager->ObjectOrNull(id))
        {
            MarkStarted(descendant, open);
        }
    }
}
} // namespace AppGameObject
