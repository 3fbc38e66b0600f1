/*
 * Moves the satisfaction values of an object's needs up and down over time. ReadSettings has to
 * run first, since the step lengths are 0 until then. UpdateNeeds then runs the rise step and,
 * when the object's phase comes round, the decay step. Both go through IncreaseNeed and
 * DecreaseNeed, which let a hook adjust the amount, clip it, store the value and report the
 * change. The working set belongs to the controller, not to the object, so it is rebuilt for each
 * update.
 */
#include "base/ai/BaseNeedController.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/AITime.h"
#include "base/utils/LogFormat.h"

#include <algorithm>
#include <string>

namespace
{
bool IsAnimalFood(NeedCode need)
{
    return (need >= 16 && need <= 32) || need == 36 || need == 37 || (need >= 54 && need <= 68);
}

// The float variable of the key, or null; no report (the need step skips what an object lacks).
float* FindFloat(GameObject& object, KeyId key)
{
    Variable<float>* variable = object.Maps().FloatMap.Find(key);
    return variable ? &variable->value : nullptr;
}

// A code outside the table reads as 1.0, which leaves a product unchanged.
float ReadScale(const std::vector<float>& scales, std::int32_t code)
{
    return code >= 0 && static_cast<std::size_t>(code) < scales.size() ? scales[static_cast<std::size_t>(code)] : 1.0f;
}
} // namespace

BaseNeedController::BaseNeedController()
    : m_exertion(static_cast<std::size_t>(kAnimCodeCount), 1.0f),
      m_needScales(static_cast<std::size_t>(kNeedCodeCount), 1.0f),
      m_speedScales(static_cast<std::size_t>(kNeedCodeCount), 1.0f)
{
}

BaseNeedController::~BaseNeedController() = default;

bool BaseNeedController::ReadSettings()
{
    // Each value is set back to its default before it is read, so a second call does not keep a
    // setting that has since gone.
    m_needScale = 1.0f;
    ReadSetting<VariableMap::Float>("needscale", m_needScale);
    m_speedScale = 1.0f;
    ReadSetting<VariableMap::Float>("speedscale", m_speedScale);

    const std::int32_t interval = GetUpdateInterval();
    m_decreaseInterval = interval;
    ReadSetting<VariableMap::Long>("decreaseinterval", m_decreaseInterval);
    // A decrease interval of 0 or less would pass the multiple test and then divide by zero in
    // the decay schedule.
    if (m_decreaseInterval <= 0 || m_decreaseInterval % interval != 0)
    {
        LogDebugFormat(LOGSOURCE(), L"DECREASEINTERVAL (#) not a multiple of INTERVAL (#)", m_decreaseInterval,
                       interval);
        // With an interval of 5, a setting of 12 leaves a remainder of 2 and becomes 5, while 15
        // is kept.
        m_decreaseInterval = interval;
    }

    for (NeedCode need = 0; need < kNeedCodeCount; ++need)
    {
        const auto index = static_cast<std::size_t>(need);
        m_needScales[index] = 1.0f;
        ReadSetting<VariableMap::Float>(NeedCodes::MakeKeyName("scaleneed", need), m_needScales[index]);
        m_speedScales[index] = 1.0f;
        ReadSetting<VariableMap::Float>(NeedCodes::MakeKeyName("scalespeed", need), m_speedScales[index]);
    }
    for (AnimCode animation = 0; animation < kAnimCodeCount; ++animation)
    {
        const auto index = static_cast<std::size_t>(animation);
        m_exertion[index] = 1.0f;
        const std::string& word = AnimCodes::GetName(animation);
        // Without this test every animation that has no name would read the bare key "exertion".
        if (!word.empty())
        {
            ReadSetting<VariableMap::Float>("exertion" + word, m_exertion[index]);
        }
    }

    const float tick = EVENTSYSTEM()->GetTickInterval();
    // Rates are per second, so each step covers the whole time since the last one. With an
    // interval of 5, a decrease interval of 15 and a tick of 0.1 s, a rise spans 0.5 s and a decay
    // 1.5 s.
    m_updateStep = static_cast<float>(interval) * tick;
    m_decreaseStep = static_cast<float>(m_decreaseInterval) * tick;
    return true;
}

void BaseNeedController::ReservedNeedOperation(const GameObjectPtr&) {}

bool BaseNeedController::IncreaseNeed(const GameObjectPtr& object, NeedCode need, float amount)
{
    const KeyId key = NeedCodes::GetKey(NeedKey::Sat, need);
    if (!object || key == 0)
    {
        return false;
    }
    bool found = false;
    float* satisfaction = object->GetFloat(key, &found);
    // A need that is already full stops here, so OnNeedFull is called on the step that reaches 1.0
    // and not again while the value stays there.
    if (!found || *satisfaction >= 1.0f)
    {
        return false;
    }
    AdjustIncrease(object, need, amount);
    // The sign is tested after the hook, so an override can cancel the rise by setting the amount
    // to 0.
    if (amount <= 0.0f)
    {
        return false;
    }
    const float raised = *satisfaction + amount;
    if (raised >= 1.0f)
    {
        // The hooks get only what fitted: 0.9 raised by 0.25 would be 1.15, so the amount shrinks
        // by 0.15 to 0.1.
        amount -= raised - 1.0f;
        *satisfaction = 1.0f;
        OnNeedIncreased(object, need, amount);
        return OnNeedFull(object, need);
    }
    *satisfaction = raised;
    OnNeedIncreased(object, need, amount);
    return false;
}

void BaseNeedController::DecreaseNeed(const GameObjectPtr& object, NeedCode need, float amount)
{
    const KeyId key = NeedCodes::GetKey(NeedKey::Sat, need);
    if (!object || key == 0)
    {
        return;
    }
    bool found = false;
    float* satisfaction = object->GetFloat(key, &found);
    if (!found || *satisfaction <= 0.0f)
    {
        return;
    }
    // The old value is taken before the hook, so a change that AdjustDecrease makes to the
    // variable itself is overwritten below; it should change the amount instead.
    const float old = *satisfaction;
    AdjustDecrease(object, need, amount);
    if (amount <= 0.0f)
    {
        return;
    }
    float lowered = old - amount;
    if (lowered < 0.0f)
    {
        // The overshoot is negative here, so adding it trims the amount: 0.1 lowered by 0.3 gives
        // -0.2, and 0.1 is reported as taken.
        amount += lowered;
        lowered = 0.0f;
    }
    *satisfaction = lowered;
    // An amount too small to change the float is not reported.
    if (lowered < old)
    {
        OnNeedDecreased(object, need, amount);
    }
}

bool BaseNeedController::CollectActiveNeeds(const GameObjectPtr&)
{
    // An override must return true once it has filled the set, or RiseStep raises nothing.
    m_activeNeeds.clear();
    return false;
}

void BaseNeedController::AdjustDecrease(const GameObjectPtr&, NeedCode, float&) {}

void BaseNeedController::AdjustIncrease(const GameObjectPtr&, NeedCode, float&) {}

bool BaseNeedController::OnNeedFull(const GameObjectPtr&, NeedCode)
{
    return false;
}

void BaseNeedController::OnNeedIncreased(const GameObjectPtr&, NeedCode, float) {}

void BaseNeedController::OnNeedDecreased(const GameObjectPtr&, NeedCode, float) {}

void BaseNeedController::UpdateNeeds(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // Cleared here as well as in CollectActiveNeeds, because a frozen object never gets that far
    // and would otherwise show the needs of the object updated before it.
    m_activeNeeds.clear();
    RiseStep(object, m_updateStep);
    if (IsDecayTick(object->GetId()))
    {
        DecayStep(object, m_decreaseStep);
    }
}

float BaseNeedController::GetNeedScale(NeedCode need) const
{
    return ReadScale(m_needScales, need);
}

float BaseNeedController::GetSpeedScale(NeedCode need) const
{
    return ReadScale(m_speedScales, need);
}

float BaseNeedController::GetExertion(AnimCode animation) const
{
    return ReadScale(m_exertion, animation);
}

void BaseNeedController::AddActiveNeed(NeedCode need)
{
    // Keeps the set ascending and free of duplicates; the binary search that removes spent needs
    // in RiseStep relies on that order.
    const auto place = std::lower_bound(m_activeNeeds.begin(), m_activeNeeds.end(), need);
    if (place == m_activeNeeds.end() || *place != need)
    {
        m_activeNeeds.insert(place, need);
    }
}

void BaseNeedController::RiseStep(const GameObjectPtr& object, float seconds)
{
    // The frozen test comes first, so CollectActiveNeeds is not called for a frozen object.
    if (IsFrozen(*object) || !CollectActiveNeeds(object))
    {
        return;
    }
    GameObject& target = *object;
    // Spent needs are gathered and removed after the loop, since erasing inside it would shift the
    // indexes and skip a need.
    m_spentNeeds.clear();
    // By index: a hook may change the working set.
    for (std::size_t i = 0; i < m_activeNeeds.size(); ++i)
    {
        const NeedCode need = m_activeNeeds[i];
        const KeyId satKey = NeedCodes::GetKey(NeedKey::Sat, need);
        const KeyId speedKey = NeedCodes::GetKey(NeedKey::Speed, need);
        if (need == 0 || satKey == 0 || speedKey == 0)
        {
            continue;
        }
        const float* satisfaction = FindFloat(target, satKey);
        const float* speed = FindFloat(target, speedKey);
        if (!satisfaction || !speed || *satisfaction >= 1.0f)
        {
            continue;
        }
        // For example, a need scale of 1, a general scale of 2, a speed of 0.05 and a step of 0.5
        // s give a rise of 0.05.
        const float amount = GetSpeedScale(need) * m_speedScale * *speed * seconds;
        if (IncreaseNeed(object, need, amount))
        {
            // Needs later in the set do not rise in this update, but the spent ones are still
            // removed below.
            break;
        }
        // This is the amount before AdjustIncrease, which works on a copy inside IncreaseNeed. A
        // need without a positive speed leaves the set; one that the hook cancelled stays.
        if (amount <= 0.0f)
        {
            m_spentNeeds.push_back(need);
        }
    }
    for (const NeedCode spent : m_spentNeeds)
    {
        const auto place = std::lower_bound(m_activeNeeds.begin(), m_activeNeeds.end(), spent);
        if (place != m_activeNeeds.end() && *place == spent)
        {
            m_activeNeeds.erase(place);
        }
    }
}

void BaseNeedController::DecayStep(const GameObjectPtr& object, float seconds)
{
    GameObject& target = *object;
    if (IsFrozen(target) || !target.HasNeedCodeList(NEEDLIST))
    {
        return;
    }
    std::vector<NeedCode>& needs = *target.NeedCodeListAt(NEEDLIST);
    const bool animal = target.HasBool(ANIMAL) && *target.BoolAt(ANIMAL);
    float previous = 0.0f;
    // By index: a hook may change the list.
    for (std::size_t i = 0; i < needs.size(); ++i)
    {
        const NeedCode need = needs[i];
        const KeyId rateKey = NeedCodes::GetKey(NeedKey::Need, need);
        const KeyId satKey = NeedCodes::GetKey(NeedKey::Sat, need);
        // A code outside the tables has no variables: it keeps its place and counts as satisfied.
        float satisfaction = 1.0f;
        if (rateKey != 0 && satKey != 0)
        {
            const float rate = *target.FloatAt(rateKey);
            if (const float* value = FindFloat(target, satKey))
            {
                satisfaction = *value;
            }
            // The satisfaction used for ordering was read before this decrease, so the order
            // follows the values from before the current decay.
            DecreaseNeed(object, need, GetNeedScale(need) * m_needScale * rate * seconds);
        }
        // The upper bound is tested again because a hook may have shortened the list during the
        // decrease.
        if (i > 0 && i < needs.size() && IsMoreUrgent(animal, need, satisfaction, needs[i - 1], previous))
        {
            // The less urgent need now stands at i and its value is still in previous, ready for
            // the next comparison. Unflagged values 0.9, 0.5, 0.3 become 0.5, 0.3, 0.9: a need
            // climbs one place at most, but may sink several.
            std::swap(needs[i], needs[i - 1]);
        }
        else
        {
            previous = satisfaction;
        }
    }
}

bool BaseNeedController::IsMoreUrgent(bool animal, NeedCode a, float valueA, NeedCode b, float valueB) const
{
    // The lower weight is the more urgent. A flagged need at 0.5 weighs -0.5 and so goes ahead of
    // an unflagged one at 0.1; if it is also food for an animal it weighs -1.5.
    const auto weigh = [animal](NeedCode need, float value)
    {
        if (NeedCodes::HasSatisfactionFlag(need) && value < kUrgentBelow)
        {
            value -= 1.0f;
        }
        if (animal && IsAnimalFood(need) && value < kUrgentBelow)
        {
            value -= 1.0f;
        }
        return value;
    };
    // The strict comparison leaves equal needs where they are, so they do not swap places on every
    // decay.
    return weigh(b, valueB) > weigh(a, valueA);
}

bool BaseNeedController::IsFrozen(GameObject& object) const
{
    return object.HasLong(AISTATE) && *object.LongAt(AISTATE) == kFrozenState;
}

bool BaseNeedController::IsDecayTick(std::uint32_t objectId) const
{
    // The same arithmetic as the update schedule, so that the decay falls on updates.
    const auto interval = static_cast<std::uint32_t>(m_decreaseInterval);
    // The object id shifts the phase, which spreads the decays over the interval. With id 7,
    // multiplicator 3 and interval 10 the phase is 1, so the decay falls on counts ending in 1.
    const std::uint32_t phase = objectId * static_cast<std::uint32_t>(GetMultiplicator()) % interval;
    std::int64_t tick = AITIME()->m_Count % interval;
    // Brings a negative remainder into the range of the phase: with an interval of 10, -3 becomes
    // 7.
    if (tick < 0)
    {
        tick += interval;
    }
    return static_cast<std::int64_t>(phase) == tick;
}
