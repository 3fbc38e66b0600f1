#pragma once
// The framework part of the need controller: every need of an object sinks at its own rate on
// the decay schedule, the needs the object is satisfying right now rise, and the object's
// NEEDLIST drifts into urgency order, one place per decay step. The game's need controller
// derives from it: it fills the working set (CollectActiveNeeds) and reacts through the hooks.
//
// Per object (variables, named after the need word): "need..." the decay rate, "sat..." the
// satisfaction value (0 to 1), "speed..." the rise rate; AISTATE 18 freezes all needs.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <vector>

class BaseNeedController : public AIController
{
public:
    // The AI state in which an object's needs neither sink nor rise.
    static constexpr std::int32_t kFrozenState = 18;
    // Below this satisfaction a flagged need, and for an animal its food needs, count as more
    // urgent by one each.
    static constexpr float kUrgentBelow = 0.6f;

    BaseNeedController();
    ~BaseNeedController() override;

    // "needscale", "speedscale" (float), "decreaseinterval" (long; a value that is not a
    // positive multiple of the update interval is logged and replaced by it), "scaleneed" and
    // "scalespeed" + need word, "exertion" + animation word (float); each read only when the
    // settings object holds it with that type. True.
    bool ReadSettings() override;

    // Kept for the order of the operations; nothing calls it.
    virtual void ReservedNeedOperation(const GameObjectPtr& object);
    // Raises the need by the amount (clipped at 1.0); true when the rise step should stop.
    virtual bool IncreaseNeed(const GameObjectPtr& object, NeedCode need, float amount);
    // Lowers the need by the amount (clipped at 0).
    virtual void DecreaseNeed(const GameObjectPtr& object, NeedCode need, float amount);
    // Empties and fills the working set; false: nothing to raise. The base has nothing.
    virtual bool CollectActiveNeeds(const GameObjectPtr& object);
    // May change a decrease or a rise before it is applied.
    virtual void AdjustDecrease(const GameObjectPtr& object, NeedCode need, float& amount);
    virtual void AdjustIncrease(const GameObjectPtr& object, NeedCode need, float& amount);
    // The need reached 1.0; true ends the rise step.
    virtual bool OnNeedFull(const GameObjectPtr& object, NeedCode need);
    // After a change, with the amount actually added or taken.
    virtual void OnNeedIncreased(const GameObjectPtr& object, NeedCode need, float amount);
    virtual void OnNeedDecreased(const GameObjectPtr& object, NeedCode need, float amount);

    // One need step: the rise step on every update, the decay step on every update that falls
    // on the decrease interval's phase of the object.
    void UpdateNeeds(const GameObjectPtr& object);

    float GetNeedScale() const { return m_needScale; }
    float GetSpeedScale() const { return m_speedScale; }
    std::int32_t GetDecreaseInterval() const { return m_decreaseInterval; }
    // Seconds one update, and one decay, spans.
    float GetUpdateStep() const { return m_updateStep; }
    float GetDecreaseStep() const { return m_decreaseStep; }
    // 1.0 for a code outside the tables.
    float GetNeedScale(NeedCode need) const;
    float GetSpeedScale(NeedCode need) const;
    float GetExertion(AnimCode animation) const;

    // The needs being satisfied in the running update, ascending.
    const std::vector<NeedCode>& ActiveNeeds() const { return m_activeNeeds; }
    void AddActiveNeed(NeedCode need);
    void ClearActiveNeeds() { m_activeNeeds.clear(); }

private:
    void RiseStep(const GameObjectPtr& object, float seconds);
    void DecayStep(const GameObjectPtr& object, float seconds);
    bool IsMoreUrgent(bool animal, NeedCode a, float valueA, NeedCode b, float valueB) const;
    bool IsFrozen(GameObject& object) const;
    bool IsDecayTick(std::uint32_t objectId) const;

    std::vector<NeedCode> m_activeNeeds;
    std::vector<NeedCode> m_spentNeeds;
    float m_updateStep = 0.0f;
    float m_decreaseStep = 0.0f;
    std::int32_t m_decreaseInterval = 1;
    std::vector<float> m_exertion;
    float m_needScale = 1.0f;
    float m_speedScale = 1.0f;
    std::vector<float> m_needScales;
    std::vector<float> m_speedScales;
};
