#pragma once
// Lets moving objects discover what lies around them. Each attached object keeps a scan centre
// (OBJECTSCANCENTER); when it enters another cell, the cells of the 31 x 31 square around it
// that were not covered before are scanned: interesting environment cells go into its
// NEWCELLLIST, and it and the objects in those cells are introduced to each other through their
// NEWINTERACTORLISTs. Interactors and environment cell objects announce themselves the same way
// when they appear. Registered as "objectscan" in update pass 0 at start-up.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"
#include "base/ai/ScanNotifications.h"

#include <cstdint>
#include <vector>

class GameObject;

class ObjectScanController : public AIController, public ObjectScanNotifications
{
public:
    static constexpr std::int32_t kScanRadius = 15;

    void UpdateObject(const GameObjectPtr& object) override;

    void OnObjectAdded(const GameObjectPtr& object) override;
    void OnObjectRemoved(const GameObjectPtr& object) override;
    void OnWaterRose(const GameObjectPtr& object) override;

    // The steps, open to the tests and the benchmarks.
    void FullScan(const GameObjectPtr& object);
    void IncrementalScan(const GameObjectPtr& object);
    // Cells scanned by the scans since the counter was last read (and cleared).
    std::int64_t TakeScannedCellCount();

    // Objects with one of the INTERACTORFRONT/BACK/LEFT/RIGHT flags.
    static bool IsInteractor(const GameObjectPtr& object);
    // Objects with one of the CELL... environment flags standing in a cell without obstacles.
    static bool IsFreeEnvironmentCellObject(const GameObjectPtr& object);
    // A cell without obstacles that the loaded collision system knows as waterside, rockside,
    // wayside, water, mud or lawn.
    static bool IsRelevantCell(std::int32_t cell);
    // The object's NEWCELLLIST: the game's variable schema makes it an int list, objects made by
    // hand may hold it as a long list (both of 32-bit cells); null when it has neither.
    static std::vector<std::int32_t>* FindNewCellList(GameObject& object);

private:
    void RingScan(const GameObjectPtr& object, std::int32_t ring);
    bool IncrementalRing(const GameObjectPtr& object, std::int32_t ring);
    // Lists the cell when relevant (the object has a NEWCELLLIST and lacks it), then scans it.
    void VisitCell(const GameObjectPtr& object, std::int32_t cell);
    void CellScan(const GameObjectPtr& object, std::int32_t cell);

    std::int64_t m_scannedCells = 0;
    // Whether the object of the running scan is a free environment cell object.
    bool m_scannerIsEnvironment = false;
};
