#pragma once
// The one process-wide router of drawables to geometry groups: it makes the groups and adds and
// removes drawables. The base registers itself on creation and does nothing else; the Direct3D
// renderer's manager does the work.
#include "engine/main/skinning/NiSkinPartition.h"

#include <cstdint>

class NiGeometryData;
class NiGeometryGroup;
class NiScreenPolygon;
class NiScreenTexture;
class NiSkinInstance;

class NiGeometryGroupManager
{
public:
    enum GroupType : std::uint32_t
    {
        STATIC = 0,
        UNSHARED = 1,
        DYNAMIC = 2
    };

    // The registered manager, or null.
    static NiGeometryGroupManager* GetManager();

    NiGeometryGroupManager(const NiGeometryGroupManager&) = delete;
    NiGeometryGroupManager& operator=(const NiGeometryGroupManager&) = delete;
    // Clears the registration when it names this manager.
    virtual ~NiGeometryGroupManager();

    // The operations in slot order after the destructor; the base answers null or false.
    virtual NiGeometryGroup* MakeGroup(std::uint32_t type, std::uint32_t flags);
    virtual bool DiscardGroup(NiGeometryGroup* group);
    virtual bool GroupHasNoRecords(NiGeometryGroup* group) const;
    virtual bool AttachScreenTexture(NiGeometryGroup* group, NiScreenTexture* texture, std::uint32_t flags);
    virtual bool AttachScreenPolygon(NiGeometryGroup* group, NiScreenPolygon* polygon, std::uint32_t flags);
    virtual bool AttachGeometry(NiGeometryGroup* group, NiGeometryData* data, NiSkinInstance* skin,
                                std::uint32_t flags);
    virtual bool DetachScreenTexture(NiScreenTexture* texture);
    virtual bool DetachScreenPolygon(NiScreenPolygon* polygon);
    virtual bool DetachGeometry(NiGeometryData* data, NiSkinInstance* skin);

protected:
    // Registers the new manager process-wide.
    NiGeometryGroupManager();
};
