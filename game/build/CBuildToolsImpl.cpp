/*
 * Fills, searches and empties the table of terrain tools from which the rest of the class selects.
 * Initialize reads the data store's folders first and the ground surfaces last, so a surface's
 * record wins over an earlier one of the same name, and then makes the controller set. FindTool
 * and GetSurfacePrice only read that table. Shutdown drops what Initialize made, and
 * GetRailController gives null from then on.
 */
#include "game/build/CBuildToolsImpl.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/CPathBuildController.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <vector>

namespace
{
// The ground surface the terrain's brush paints before any tool is chosen.
constexpr std::int32_t kStartSurface = 4;

// The object names in the folder that GetFolder gives for the key. Without a data store the list
// is empty, so the loops in Initialize add nothing.
std::vector<std::wstring> BuildToolsFolderNames(const char* key)
{
    std::vector<std::wstring> names;
    if (!SingletonExists<DataImpl>())
    {
        return names;
    }
    DataImpl* store = DATA();
    const std::wstring folder = GetFolder(key);
    const std::uint32_t count = store->GetObjectCount(folder);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        names.push_back(store->GetObjectName(i, folder));
    }
    return names;
}
} // namespace

CBuildToolsImpl* BUILDTOOLS()
{
    return AccessSingleton<CBuildToolsImpl>();
}

void CBuildToolsImpl::ShapeDeleter::operator()(iAgentShape* shape) const
{
    // The shape goes back through its own release() instead of delete. A unique_ptr does not call
    // its deleter for null; the test covers direct calls.
    if (shape)
    {
        shape->release();
    }
}

// Constructor and destructor are defined here because the header only forward-declares
// BuildControllerSet, and unique_ptr needs the complete type to destroy it.
CBuildToolsImpl::CBuildToolsImpl() = default;

CBuildToolsImpl::~CBuildToolsImpl()
{
    ReleaseSingleton(this);
}

bool CBuildToolsImpl::Initialize()
{
    if (initialised)
    {
        return true;
    }
    TerraformBrush& brush = TERRAIN()->m_Brush;
    brush.m_Kind = TerraformToolKind::kPaint;
    brush.m_Surface = kStartSurface;

    // A later record of the same name replaces the earlier one; the table owns its records, so
    // the replaced one is freed.
    for (const std::wstring& name : BuildToolsFolderNames("terrain"))
    {
        auto tool = std::make_unique<TerraformBrush>();
        tool->SetTool(name);
        toolTable[name] = std::move(tool);
    }
    const std::wstring bulldozerFolder = GetFolder("bulldozer");
    for (const std::wstring& name : BuildToolsFolderNames("bulldozer"))
    {
        const DataObjectRef ref(name, bulldozerFolder);
        if (!ref)
        {
            LogErrorFormat(LOGSOURCE(), false, L"# in # not found", name, bulldozerFolder);
            // Leaves initialised false and the records made so far in the table; another call runs
            // the whole fill again and overwrites them by name.
            return false;
        }
        auto tool = std::make_unique<TerraformBrush>();
        // Every bulldozer is set up under this one tool name but stored under its own object name,
        // which is the key SelectTool looks up.
        tool->SetTool(L"bulldozertool");
        // An object without the list adds no targets; ApplyBulldozer takes an empty list as no
        // restriction by target.
        if (const auto* targets = FindValue<VariableMap::StringList>(*ref.GetObject(), TOOLTARGETLIST))
        {
            for (const std::string& target : *targets)
            {
                // Widened character by character without decoding; ApplyBulldozer narrows the
                // names the same way before it looks up their keys.
                tool->m_targetList.emplace_back(target.begin(), target.end());
            }
        }
        toolTable[name] = std::move(tool);
    }
    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    for (std::uint32_t i = 0; i < surfaces->GetSurfaceCount(); ++i)
    {
        const std::wstring name = surfaces->GetSurfaceName(i);
        auto tool = std::make_unique<TerraformBrush>();
        // A painting tool without a settings object is a tool all the same (price 0).
        tool->SetTool(name);
        toolTable[name] = std::move(tool);
    }
    controllerSet = std::make_unique<BuildControllerSet>();
    initialised = true;
    return true;
}

void CBuildToolsImpl::Shutdown()
{
    toolTable.clear();
    bulldozerShape.reset();
    controllerSet.reset();
    // Lets a later Initialize fill the table again instead of returning at once.
    initialised = false;
}

// The pointer goes into the table's own record: it dangles once Shutdown clears the table or
// Initialize replaces that record.
const TerraformBrush* CBuildToolsImpl::FindTool(const std::wstring& name) const
{
    const auto found = toolTable.find(name);
    return found == toolTable.end() ? nullptr : found->second.get();
}

std::int32_t CBuildToolsImpl::GetSurfacePrice(std::int32_t surface) const
{
    // Only painting tools paint: the height tools keep their surface field at 0, which would
    // otherwise price rock surface 0 by the first height tool.
    for (const auto& [name, tool] : toolTable)
    {
        const bool paints =
            tool->m_Kind == TerraformToolKind::kPaint || tool->m_Kind == TerraformToolKind::kPaintAmount;
        if (paints && tool->m_Surface == surface)
        {
            return tool->m_Price;
        }
    }
    return 0;
}

CPathBuildController* CBuildToolsImpl::GetRailController() const
{
    return controllerSet ? controllerSet->GetController(BuildToolIndex::kRail) : nullptr;
}
