/*
 * Keeps one process-wide pointer to the current geometry group manager and supplies default
 * operations that do nothing. The constructor registers the object and the destructor withdraws
 * it. The defaults answer null or false whatever they are given, so a false from GroupHasNoRecords
 * does not show that the group has records.
 */
#include "engine/renderer/buffers/NiGeometryGroupManager.h"

#include <atomic>

namespace
{
std::atomic<NiGeometryGroupManager*> s_pkGeometryGroupManager{nullptr};
} // namespace

NiGeometryGroupManager* NiGeometryGroupManager::GetManager()
{
    return s_pkGeometryGroupManager.load();
}

NiGeometryGroupManager::NiGeometryGroupManager()
{
    s_pkGeometryGroupManager.store(this);
}

NiGeometryGroupManager::~NiGeometryGroupManager()
{
    NiGeometryGroupManager* self = this;
    // Clears the pointer only if it still names this object: when A is made, then B, destroying A
    // leaves B registered.
    s_pkGeometryGroupManager.compare_exchange_strong(self, nullptr);
}

NiGeometryGroup* NiGeometryGroupManager::MakeGroup(std::uint32_t, std::uint32_t)
{
    return nullptr;
}

bool NiGeometryGroupManager::DiscardGroup(NiGeometryGroup*)
{
    return false;
}

bool NiGeometryGroupManager::GroupHasNoRecords(NiGeometryGroup*) const
{
    return false;
}

bool NiGeometryGroupManager::AttachScreenTexture(NiGeometryGroup*, NiScreenTexture*, std::uint32_t)
{
    return false;
}

bool NiGeometryGroupManager::AttachScreenPolygon(NiGeometryGroup*, NiScreenPolygon*, std::uint32_t)
{
    return false;
}

bool NiGeometryGroupManager::AttachGeometry(NiGeometryGroup*, NiGeometryData*, NiSkinInstance*, std::uint32_t)
{
    return false;
}

bool NiGeometryGroupManager::DetachScreenTexture(NiScreenTexture*)
{
    return false;
}

bool NiGeometryGroupManager::DetachScreenPolygon(NiScreenPolygon*)
{
    return false;
}

bool NiGeometryGroupManager::DetachGeometry(NiGeometryData*, NiSkinInstance*)
{
    return false;
}
