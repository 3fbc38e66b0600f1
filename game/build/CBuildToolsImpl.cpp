#include "game/build/CBuildToolsImpl.h"

#include "base/Application/ObjectFolders.h"
#include "base/data/DataImpl.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"

#include <vector>

CBuildToolsImpl* BUILDTOOLS()
{
    return AccessSingleton<CBuildToolsImpl>();
}

CBuildToolsImpl::~CBuildToolsImpl()
{
    ReleaseSingleton(this);
}

bool CBuildToolsImpl::Initialize()
{
    if (m_initialised)
    {
        return true;
    }
    std::vector<std::wstring> names;
    if (SingletonExists<DataImpl>())
    {
        DataImpl* store = DATA();
        const std::wstring folder = GetFolder("terrain");
        const std::uint32_t count = store->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            names.push_back(store->GetObjectName(i, folder));
        }
    }
    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    for (std::uint32_t i = 0; i < surfaces->GetSurfaceCount(); ++i)
    {
        names.push_back(surfaces->GetSurfaceName(i));
    }
    for (const std::wstring& name : names)
    {
        TerraformBrush tool;
        // A painting tool without a settings object is a tool all the same (price 0).
        tool.SetTool(name);
        m_toolTable[name] = tool;
    }
    m_initialised = true;
    return true;
}

void CBuildToolsImpl::Shutdown()
{
    m_toolTable.clear();
    m_initialised = false;
}

std::int32_t CBuildToolsImpl::GetSurfacePrice(std::int32_t surface) const
{
    // Only painting tools paint: the height tools keep their surface field at 0, which would
    // otherwise price rock surface 0 by the first height tool.
    for (const auto& [name, tool] : m_toolTable)
    {
        const bool paints = tool.m_Kind == TerraformToolKind::kPaint || tool.m_Kind == TerraformToolKind::kPaintAmount;
        if (paints && tool.m_Surface == surface)
        {
            return tool.m_Price;
        }
    }
    return 0;
}

std::uint32_t CBuildToolsImpl::CreateBuildObject(const std::wstring& folder, const std::wstring& tool,
                                                 const std::wstring& name)
{
    (void)tool;
    BuildSystemImpl* build = BUILDSYSTEM();
    const NiPoint3 start = build->pendingStartValid ? build->pendingStart : NiPoint3();
    return build->CreateDefaultChildren(name, folder, start, 0.0f, 0);
}
