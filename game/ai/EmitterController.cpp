/*
 * Spawns objects from emitters and keeps their numbers within local and global limits. Attaching,
 * updating and loading a game each lead to Emit, which tests the maximums, picks the target for
 * the current application state, creates the object and links it to the emitter. Those links are
 * the only record of what was emitted, so the counts are worked out from them anew each time. The
 * type index supplies the emitters to sum over for global limits, and therefore has to be filled
 * before an emitter first emits. Attach depth and budget are shared by nested attaches.
 */
#include "game/ai/EmitterController.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/AISystemImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/GameStateAuthority.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// 1 / (2^32 - 1): a draw of the generator as a fraction of 1, both ends reachable.
constexpr double kDrawToUnit = 2.3283064370807974e-10;

std::wstring TypeKey(const std::wstring& name, const std::wstring& folder)
{
    return folder + L'\\' + name;
}

// A narrow data name against a wide object name, without building a string.
bool SameName(const std::wstring& wide, const std::string& narrow)
{
    // The sizes are compared first because std::equal would otherwise read past a shorter narrow
    // name. The cast keeps characters above 127 comparable: where char is signed, byte 0xE4 is -28
    // and would never equal the wide 228.
    return wide.size() == narrow.size() &&
           std::equal(wide.begin(), wide.end(), narrow.begin(),
                      [](wchar_t w, char n) { return w == static_cast<unsigned char>(n); });
}

// What an emitter emits now; absent when the state or the lists leave it without one.
struct EmitterTarget
{
    const std::string* name = nullptr;
    const std::string* folder = nullptr; // null: the emitter's own folder
};

// EMITTERTARGET, EMITTERSTATE and EMITTERFOLDER run in parallel. If the application's state is the
// second entry of EMITTERSTATE, index 1 picks the second target and the second folder; without
// EMITTERSTATE the first target is used. The target's pointers lead into the emitter's lists and
// must not outlive them.
bool CurrentTarget(GameObject& emitter, EmitterTarget& target)
{
    const std::vector<std::string>* names = FindValue<VariableMap::StringList>(emitter, EMITTERTARGET);
    if (!names)
    {
        return false;
    }
    std::size_t index = 0;
    if (const std::vector<std::string>* states = FindValue<VariableMap::StringList>(emitter, EMITTERSTATE))
    {
        const Application* application = GetApplication();
        if (!application)
        {
            return false;
        }
        const auto found = std::find(states->begin(), states->end(), application->GetCurrentStateName());
        if (found == states->end())
        {
            return false;
        }
        index = static_cast<std::size_t>(found - states->begin());
    }
    if (index >= names->size())
    {
        return false;
    }
    target.name = &(*names)[index];
    target.folder = nullptr;
    if (const std::vector<std::string>* folders = FindValue<VariableMap::StringList>(emitter, EMITTERFOLDER))
    {
        // A folder list that is too short means no target, not a fall back to the emitter's own
        // folder.
        if (index >= folders->size())
        {
            return false;
        }
        target.folder = &(*folders)[index];
    }
    return true;
}

// EMITTERCOUNT (1 when absent), within the limit.
std::uint32_t EmitterCount(GameObject& emitter)
{
    const std::uint32_t* count = FindValue<VariableMap::ULong>(emitter, EMITTERCOUNT);
    // A count of 100 becomes 64, while 0 stays 0 and turns emission off.
    return count ? std::min(*count, EmitterController::kEmitterCountLimit) : 1u;
}
} // namespace

// Without TRANSLATION the place starts from the origin, and without ROTATION the heading is 0. The
// heading is written in either case, as Emit gives it to the new object.
NiPoint3 EmissionPlace(GameObject& emitter, float& heading)
{
    const Vec3f* translation = FindValue<VariableMap::Vec3>(emitter, TRANSLATION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(emitter, ROTATION);
    NiPoint3 position = translation ? NiPoint3(translation->x, translation->y, translation->z) : NiPoint3(0, 0, 0);
    heading = rotation ? rotation->z : 0.0f;
    if (const Vec3f* offset = FindValue<VariableMap::Vec3>(emitter, EMITTEROFFSET))
    {
        // The position is both the pivot and the result of the rotation, so the pivot needs a
        // copy.
        const NiPoint3 base = position;
        RotateOffsetAroundZ(position, base, heading, NiPoint3(offset->x, offset->y, offset->z));
    }
    return position;
}

bool EmitterController::ReadSettings()
{
    ReadSetting<VariableMap::Float>("chanceemission", m_chanceEmission);
    return true;
}

// The emitter's own CHANCEEMISSION goes before the setting. Each call takes one number from the
// shared generator, so adding or dropping a call shifts the draws that follow. A chance of 1
// passes on any draw, since the fraction is at most 1; a chance of 0.25 passes on about a quarter
// of them.
bool EmitterController::RollChance(GameObject& emitter) const
{
    const float* own = FindValue<VariableMap::Float>(emitter, CHANCEEMISSION);
    const float chance = std::min(own ? *own : m_chanceEmission, 1.0f);
    const float r = static_cast<float>(static_cast<double>(MTRAND()->Next()) * kDrawToUnit);
    return chance >= r;
}

bool EmitterController::AttachObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return true;
    }
    GameObject& emitter = *object;
    // Filed before the authority test and before any emission, because the global limits count
    // only emitters found in this index, including this one.
    m_byType[TypeKey(emitter.GetName(), emitter.GetFolder())].insert(emitter.GetId());
    if (!IsGameStateAuthority())
    {
        return true;
    }
    const std::uint32_t* low = FindValue<VariableMap::ULong>(emitter, EMITTERGLOBALMIN);
    const std::uint32_t* high = FindValue<VariableMap::ULong>(emitter, EMITTERGLOBALMAX);
    // Merely logged. The maximum wins, as Emit tests it: with minimum 5 and maximum 3, nothing
    // more is made once the type has 3.
    if (low && high && *low > *high)
    {
        LogDebugFormat(LOGSOURCE(), L"Inconsistency: Min (#) > Max (#) @ #\\#", *low, *high, emitter.GetFolder(),
                       emitter.GetName());
    }
    if (const std::uint32_t* count = FindValue<VariableMap::ULong>(emitter, EMITTERCOUNT);
        count && *count > kEmitterCountLimit)
    {
        LogDebugFormat(LOGSOURCE(), L"Emitter #: EMITTERCOUNT # taken as #", emitter.GetName(), *count,
                       kEmitterCountLimit);
    }
    const std::vector<std::string>* names = FindValue<VariableMap::StringList>(emitter, EMITTERTARGET);
    for (const KeyId key : {EMITTERFOLDER, EMITTERSTATE})
    {
        const std::vector<std::string>* list = FindValue<VariableMap::StringList>(emitter, key);
        if (names && list && list->size() != names->size())
        {
            // Entries beyond the shorter list have no target; the emitter emits nothing for them.
            LogDebugFormat(LOGSOURCE(), L"Emitter #: # targets but # entries in #", emitter.GetName(), names->size(),
                           list->size(), key == EMITTERFOLDER ? L"EMITTERFOLDER" : L"EMITTERSTATE");
        }
    }
    const std::uint32_t attempts = EmitterCount(emitter);
    if (attempts == 0)
    {
        return true;
    }
    // The outermost attach runs at depth 0 and attaches nested in it at 1 and 2 may still emit;
    // one at depth 3 is filed but makes nothing.
    if (m_attachDepth >= kEmitDepthLimit)
    {
        LogDebugFormat(LOGSOURCE(), L"Emitter #: emitted inside # nested emitters; it emits nothing now",
                       emitter.GetName(), kEmitDepthLimit);
        return true;
    }
    // Only the outermost attach fills the budget. Nested ones draw on what is left, otherwise each
    // level could multiply the number of objects.
    if (m_attachDepth == 0)
    {
        m_attachBudget = kEmitterCountLimit;
    }
    ++m_attachDepth;
    // The budget is tested on each pass because an emission can set off nested attaches that use
    // it up. A failed roll costs an attempt but no budget.
    for (std::uint32_t i = 0; i < attempts && m_attachBudget > 0; ++i)
    {
        if (RollChance(emitter))
        {
            Emit(object);
        }
    }
    // Has to run after every increment; a depth left too high would keep later attaches from
    // refilling the budget and finally from emitting.
    --m_attachDepth;
    return true;
}

bool EmitterController::DetachObject(const GameObjectPtr& object)
{
    if (object)
    {
        const auto type = m_byType.find(TypeKey(object->GetName(), object->GetFolder()));
        if (type != m_byType.end())
        {
            type->second.erase(object->GetId());
            // Dropping an empty set keeps the index down to types that still have emitters.
            if (type->second.empty())
            {
                m_byType.erase(type);
            }
        }
    }
    return true;
}

void EmitterController::UpdateObject(const GameObjectPtr& object)
{
    if (object && IsGameStateAuthority())
    {
        TryEmit(object, false);
    }
}

// Makes at most one object directly per call. An emitter that is not permanent acts only when
// forced; a permanent one is treated the same whether forced or not.
void EmitterController::TryEmit(const GameObjectPtr& object, bool forced)
{
    if (!object)
    {
        return;
    }
    GameObject& emitter = *object;
    const bool permanent = emitter.TestBool(EMITTERPERMANENT);
    if (!forced && !permanent)
    {
        return;
    }
    const std::uint32_t limit = EmitterCount(emitter);
    if (!permanent)
    {
        // Only the load's forced decision gets here: it emits only below the type's minimum.
        if (GlobalMinReached(object) || CountEmitted(object) >= limit)
        {
            return;
        }
        RollChance(emitter);
        Emit(object);
        return;
    }
    // A permanent emitter that keeps its count decides nothing more: its own count comes first,
    // so the sum over its type runs only for one that is short, and only when the roll failed
    // (the roll is drawn either way, as the decision always draws it).
    if (CountEmitted(object) >= limit)
    {
        return;
    }
    // The roll stands on the left so that its draw is made every time. A failed roll is overruled
    // while the type is below its minimum; without EMITTERGLOBALMIN the roll alone decides.
    if (RollChance(emitter) || !GlobalMinReached(object))
    {
        Emit(object);
    }
}

// Checks the limits itself, so callers need not. A missing target list is logged, whereas a
// reached limit or a state without a target ends the call quietly.
void EmitterController::Emit(const GameObjectPtr& object)
{
    if (!object || HasAppModeFlag(kAppModeClient))
    {
        return;
    }
    GameObject& emitter = *object;
    if (!emitter.HasStringList(EMITTERTARGET))
    {
        LogConsoleFormat(LOGSOURCE(), L"Emitter # has no target defined", emitter.GetName());
        return;
    }
    EmitterTarget target;
    if (GlobalMaxReached(object) || LocalMaxReached(object) || !CurrentTarget(emitter, target))
    {
        return;
    }
    // Paid before the creation, since the new object may be an emitter whose own attach draws on
    // the same budget. A creation that fails has still used its share. Emissions outside an attach
    // are not charged.
    if (m_attachDepth > 0)
    {
        if (m_attachBudget == 0)
        {
            return;
        }
        --m_attachBudget;
    }
    float heading = 0.0f;
    const NiPoint3 position = EmissionPlace(emitter, heading);
    const std::wstring name = ToWide(*target.name);
    const std::wstring folder = target.folder ? ToWide(*target.folder) : emitter.GetFolder();
    GameObjectPtr created;
    AppGameObject::CreateObject(created, name, folder, position, heading, true, 0, 0, 0);
    if (!created)
    {
        return;
    }
    // The link makes the object count in CountEmitted and LocalMaxReached. It comes after the
    // creation, so a nested attach runs before its object is linked here.
    LinkObjectPtrs(object, created);
    NavigationController::SetGravityMode(created, true);
}

// Counts only links that match the present target. When the application's state changes the
// target, objects of the former one stop counting, and a permanent emitter starts to fill its
// count again. Ids without an object are passed over.
std::uint32_t EmitterController::CountEmitted(const GameObjectPtr& object) const
{
    if (!object)
    {
        return 0;
    }
    GameObject& emitter = *object;
    EmitterTarget target;
    const std::vector<std::uint32_t>* links = FindValue<VariableMap::ULongList>(emitter, LINKEDOBJECTS);
    if (!links || !CurrentTarget(emitter, target))
    {
        return 0;
    }
    const std::wstring& ownFolder = emitter.GetFolder();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::uint32_t count = 0;
    for (const std::uint32_t id : *links)
    {
        const GameObjectPtr linked = manager->ObjectOrNull(id);
        if (linked && SameName(linked->GetName(), *target.name) &&
            (target.folder ? SameName(linked->GetFolder(), *target.folder) : linked->GetFolder() == ownFolder))
        {
            ++count;
        }
    }
    return count;
}

// Walks all links of all emitters of the type, so it is the costly part of a decision.
std::uint32_t EmitterController::CountEmittedOfType(const std::wstring& name, const std::wstring& folder) const
{
    const auto type = m_byType.find(TypeKey(name, folder));
    if (type == m_byType.end())
    {
        return 0;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::uint32_t sum = 0;
    for (const std::uint32_t id : type->second)
    {
        // An id whose object went without a detach may name another object now.
        const GameObjectPtr emitter = manager->ObjectOrNull(id);
        if (emitter && emitter->GetName() == name && emitter->GetFolder() == folder)
        {
            sum += CountEmitted(emitter);
        }
    }
    return sum;
}

// No minimum counts as reached, so it never asks for an emission. GlobalMaxReached goes the other
// way: no maximum counts as not reached and holds nothing back.
bool EmitterController::GlobalMinReached(const GameObjectPtr& object) const
{
    const std::uint32_t* low = object ? FindValue<VariableMap::ULong>(*object, EMITTERGLOBALMIN) : nullptr;
    return !low || CountEmittedOfType(object->GetName(), object->GetFolder()) >= *low;
}

bool EmitterController::GlobalMaxReached(const GameObjectPtr& object) const
{
    const std::uint32_t* high = object ? FindValue<VariableMap::ULong>(*object, EMITTERGLOBALMAX) : nullptr;
    return high && CountEmittedOfType(object->GetName(), object->GetFolder()) >= *high;
}

// Takes the length of the link list whatever the links point at, unlike CountEmitted. With three
// links of which two match the target, this compares 3 with EMITTERMAX while CountEmitted gives 2.
bool EmitterController::LocalMaxReached(const GameObjectPtr& object) const
{
    const std::uint32_t* most = object ? FindValue<VariableMap::ULong>(*object, EMITTERMAX) : nullptr;
    if (!most)
    {
        return false;
    }
    const std::vector<std::uint32_t>* links = FindValue<VariableMap::ULongList>(*object, LINKEDOBJECTS);
    return (links ? links->size() : 0u) >= *most;
}

void EmitterController::EmitForGlobalMinimums()
{
    auto* controller = dynamic_cast<EmitterController*>(AISYSTEM()->GetController("emitter"));
    if (!controller || !IsGameStateAuthority())
    {
        return;
    }
    // Works on a copy of the ids, so emitters attached by an emission in the loop get no turn and
    // cannot disturb it.
    std::vector<std::uint32_t> pending = controller->GetObjectIds();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    while (!pending.empty())
    {
        const std::uint32_t last = static_cast<std::uint32_t>(pending.size() - 1);
        // Three pending ids give a highest index of 2. Erasing the picked id gives each one a
        // single turn. The order matters because emitters of a type share the minimum: with
        // minimum 5 and 4 present, the first to emit fills it and later ones that are not
        // permanent make nothing.
        const std::uint32_t pick = MTRAND()->RandomInt(last);
        const std::uint32_t id = pending[pick];
        pending.erase(pending.begin() + pick);
        const GameObjectPtr emitter = manager->ObjectOrNull(id);
        // Tested after the draw, so emitters without a minimum also use up a number from the
        // generator.
        if (emitter && emitter->HasULong(EMITTERGLOBALMIN))
        {
            controller->TryEmit(emitter, true);
        }
    }
}
