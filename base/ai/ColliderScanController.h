#pragma once
// Pairs up actors that must avoid each other: whenever an attached actor enters another cell, the
// 7 x 7 cells around it are looked through for actors whose collision types it accepts and that
// accept its own; each pair enters both COLLIDERLISTs and each agent the other's own context.
// Every update drops the pairs that moved out of range ("maxrange", 100 by default) or no longer
// qualify. The AI hub registers it as "colliderscan".
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"
#include "base/ai/ScanNotifications.h"

#include "platform/pathfinding/PathPosition.h"

#include <cstdint>

class ColliderScanController : public AIController, public ColliderScanNotifications
{
public:
    static constexpr std::int32_t kScanRadius = 3;
    static constexpr float kDefaultRange = 100.0f;

    bool ReadSettings() override;
    void UpdateObject(const GameObjectPtr& object) override;
    void OnObjectRemoved(const GameObjectPtr& object) override;

    float GetMaxRange() const { return m_maxRange; }
    // Cells scanned since the counter was last read (and cleared).
    std::int64_t TakeScannedCellCount();

    // An ACTOR with a COLLISIONCONTEXTADD list.
    static bool IsCandidate(const GameObjectPtr& object);
    // Both candidates with a COLLISIONTYPE that the other's COLLISIONCONTEXTADD holds.
    static bool MayCollide(const GameObjectPtr& a, const GameObjectPtr& b);

private:
    void Prune(const GameObjectPtr& object);
    void ScanRing(const GameObjectPtr& object, std::int32_t ring, const cPosition* oldCentre, bool& scanned);
    void CellScan(const GameObjectPtr& object, std::int32_t cell);
    static void AddPair(const GameObjectPtr& a, const GameObjectPtr& b);

    float m_maxRange = kDefaultRange;
    float m_squaredRange = kDefaultRange * kDefaultRange;
    std::int64_t m_scannedCells = 0;
};
