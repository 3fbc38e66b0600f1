/*
 * Holds the build system's life cycle: it reads the settings, opens and stops tools, drops the
 * build object, and sets focus, overlays and hints. Picking a placed object as a model leads from
 * SelectBuildObject through SetTool to the creation of a new object from its data entry. The
 * methods share buildObjectId, movedObjectId, buildFolder and toolName, and DropBuildObject(0) is
 * the common way to reset all of these but movedObjectId. An undo step opened by BeginBuildAction
 * is closed by EndBuildAction, except for the path tools, whose step stays open past it.
 */
#include "game/build/BuildSystemImpl.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/ai/StaffWorkArea.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/GuiTradeShopInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
// A rail, fence or gate type is built by the entry of its tool; these name parts lead to it.
std::wstring CutBefore(const std::wstring& name, const wchar_t* marker)
{
    // The cut is at the first occurrence of the marker: "wood_f1" cut at "_f" gives "wood". A name
    // without the marker comes back whole.
    const std::size_t at = name.find(marker);
    return at == std::wstring::npos ? name : name.substr(0, at);
}

// The pointer of the rail tools.
constexpr std::int32_t kRailCursor = 16;

float MarkerExtent(float dimension, float halfCell)
{
    // A dimension of 74 gives 75, one of 75 gives 90, and a half cell of 100 raises both to 100.
    return std::max(halfCell, dimension < 75.0f ? 75.0f : dimension + 15.0f);
}
} // namespace

BuildSystemImpl* BUILDSYSTEM()
{
    return AccessSingleton<BuildSystemImpl>();
}

BuildSystemImpl::~BuildSystemImpl()
{
    ReleaseSingleton(this);
}

// Missing settings are no failure: each path returns true, and the members keep the values they
// had, which also serve as the defaults of the reads.
bool BuildSystemImpl::Initialize()
{
    if (!SingletonExists<DataImpl>() || !DataObjectExists(L"buildsystem", L"."))
    {
        return true;
    }
    // Only what the object states is read: a read of a missing key would add it to the data.
    const DataObjectRef settings(L"buildsystem", L".");
    if (!settings.GetObject())
    {
        return true;
    }
    if (DataHasParameter(L"buildsystem", L".", "gridsnapinterval"))
    {
        const float interval = Config::GetFloat("gridsnapinterval", settings, nullptr, gridSnapInterval);
        // A grid finer than one unit truncates to 0 and would divide by it.
        if (std::isfinite(interval) && interval >= 1.0f)
        {
            gridSnapInterval = interval;
        }
        else
        {
            LogErrorFormat(LOGSOURCE(), false, L"buildsystem: gridsnapinterval # is below 1; the grid stays at #",
                           interval, gridSnapInterval);
        }
    }
    if (DataHasParameter(L"buildsystem", L".", "maxpathlength"))
    {
        maxPathLength = Config::GetFloat("maxpathlength", settings, nullptr, maxPathLength);
    }
    if (DataHasParameter(L"buildsystem", L".", "mousemovethreshold"))
    {
        mouseMoveThreshold = Config::GetULong("mousemovethreshold", settings, nullptr, mouseMoveThreshold);
    }
    if (DataHasParameter(L"buildsystem", L".", "mousemovespecialdelay"))
    {
        mouseMoveSpecialDelay = Config::GetULong("mousemovespecialdelay", settings, nullptr, mouseMoveSpecialDelay);
    }
    if (DataHasParameter(L"buildsystem", L".", "gridsnapdefaultactive"))
    {
        gridSnapActive = Config::GetBool("gridsnapdefaultactive", settings, nullptr, gridSnapActive);
        // The terraform side is told as well, so that both start with the same snapping state.
        SetTerraformGridSnap(gridSnapActive);
    }
    if (DataHasParameter(L"buildsystem", L".", "snaprotation90degree"))
    {
        snapRotation90 = Config::GetBool("snaprotation90degree", settings, nullptr, snapRotation90);
    }
    if (DataHasParameter(L"buildsystem", L".", "rotateabsolute"))
    {
        rotateAbsolute = Config::GetBool("rotateabsolute", settings, nullptr, rotateAbsolute);
    }
    return true;
}

// The folder is stored only after DropBuildObject(0), which clears buildFolder and toolName. For
// the same reason the argument must not be a reference to buildFolder itself: it would be empty by
// the time it is copied.
void BuildSystemImpl::SetTool(const std::wstring& folder)
{
    FOCUSSYSTEM()->ClearFocus();
    DropBuildObject(0);
    if (SingletonExists<CBuildToolsImpl>() && BUILDTOOLS()->GetControllerSet())
    {
        BUILDTOOLS()->GetControllerSet()->Deselect();
    }
    buildFolder = folder;
    toolName.clear();
}

// Answers false only when a carried object cannot be put down. In that case the method leaves
// early, so the undo step, the focus and the drag state are not reset.
bool BuildSystemImpl::StopTool()
{
    if (buildFolder.empty())
    {
        // A held object goes down where it stands, or the tool stays. Its marks go all the same:
        // the game is saved after a stop whatever it answers.
        if (movedObjectId != 0 && !DropPickedObject())
        {
            TakeBackHeldMarks();
            return false;
        }
    }
    else
    {
        DropBuildObject(0);
        buildFolder.clear();
        toolName.clear();
    }
    // A build object of a cleared tool without a folder goes as well.
    if (buildObjectId != 0)
    {
        DropBuildObject(0);
    }
    SNAPSYSTEM()->ResetAttachments();
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    focus->StopAreaVisualisation();
    // This also ends a step that EndBuildAction left open for a path tool.
    EndUndoStep();
    focus->ClearFocus();
    focus->ClearSelectedCell();
    if (SingletonExists<GroundViewer>())
    {
        GROUNDVIEWER()->SetOverlayKind(GroundViewer::kOverlayNone);
    }
    dragMode = 0;
    ShowHint(PlacementHint::kToolHelp);
    guideVisible = false;
    heightOffset = 0.0f;
    return true;
}

// An id of 0 means the current build object and also ends the tool and resets the shared state.
// Any other id removes just that object and its descendants: the tool, the folder and
// buildObjectId stay as they are, even if the id equals buildObjectId.
void BuildSystemImpl::DropBuildObject(std::uint32_t id)
{
    RestoreCollider();
    const std::uint32_t target = id != 0 ? id : buildObjectId;
    if (target != 0)
    {
        DropPreviewDescendants(target);
        // A carried staff member's work area goes with it.
        DestroyStaffWorkArea(target);
        // The id may no longer name an object, so it is looked up before the removal.
        if (GAMEOBJECTMANAGER()->ObjectOrNull(target))
        {
            GAMEOBJECTMANAGER()->RemoveObject(target);
        }
    }
    if (id != 0)
    {
        return;
    }
    if (SingletonExists<CBuildToolsImpl>())
    {
        // The tool is ended while toolName, buildFolder and buildObjectId still hold their values;
        // they are cleared afterwards.
        BUILDTOOLS()->EndTool();
    }
    toolName.clear();
    buildFolder.clear();
    buildObjectId = 0;
    FOCUSSYSTEM()->ClearSelectedCell();
}

void BuildSystemImpl::DropPreviewDescendants(std::uint32_t id)
{
    for (const std::uint32_t descendant : CollectDescendants(id))
    {
        // Each descendant is detached before it is removed, and detached even if its object is
        // already gone.
        OBJECTSUBORDINATOR()->Detach(descendant);
        if (GAMEOBJECTMANAGER()->ObjectOrNull(descendant))
        {
            GAMEOBJECTMANAGER()->RemoveObject(descendant);
        }
    }
}

// Works back from a placed object to the data entry that builds its kind, then starts building
// another one. If no such entry exists, the current tool and build object remain untouched.
void BuildSystemImpl::SelectBuildObject(const GameObjectPtr& obj)
{
    if (!obj)
    {
        return;
    }
    std::wstring name = obj->GetName();
    std::wstring folder = obj->GetFolder();
    // The order counts for an object with several flags: a piece that is both FENCE and JAMB is
    // cut at "_f", not at "_j".
    if (obj->TestBool(JAMBLESSRAIL) || obj->TestBool(FENCE))
    {
        name = CutBefore(name, L"_f");
    }
    else if (obj->TestBool(JAMB))
    {
        name = CutBefore(name, L"_j");
    }
    else if (obj->TestBool(GATE))
    {
        name += L"_tool";
    }
    else if (obj->TestBool(GROUND))
    {
        // The key is looked for before it is read, since reading a missing one would add it to the
        // data. Ground without a build tool, or with the way tool, is sought in the guidance
        // folder; ground with another tool keeps its own folder.
        const bool hasTool = DataHasParameter(name, folder, "buildtool");
        if (!hasTool || Config::GetString("buildtool", DataObjectRef(name, folder), nullptr, "") == "waytool")
        {
            folder = GetFolder("guidance");
        }
    }
    // The catalogue's entries of a folder are the data objects in it: the one of that exact name.
    if (!SingletonExists<DataImpl>() || !DataObjectExists(name, folder))
    {
        return;
    }
    // SetTool has to run before the creation: it drops whatever buildObjectId names, so a later
    // call would take a new build object away again.
    SetTool(folder);
    CreateObjectFromData(name, 0);
    guideVisible = true;
}

std::uint32_t BuildSystemImpl::GetFocusedObject()
{
    return FOCUSSYSTEM()->GetFirstFocusObject();
}

// A null pointer clears the selection, as 0 stands for no object.
void BuildSystemImpl::SelectObject(const GameObjectPtr& obj)
{
    selectedObjectId = obj ? obj->GetId() : 0;
}

void BuildSystemImpl::FocusObject(const GameObjectPtr& obj, bool editorFlag, bool secondList, bool areaFlag)
{
    if (!obj)
    {
        return;
    }
    std::uint32_t mask = 0;
    if (editorFlag && IsEditorDialogOpen())
    {
        mask += CFocusSystemImpl::kMainList;
    }
    if (secondList)
    {
        mask += CFocusSystemImpl::kSecondList;
    }
    // The area list is used only while nothing is being built: neither a build object nor an open
    // tool folder.
    if (areaFlag && buildObjectId == 0 && buildFolder.empty())
    {
        mask += CFocusSystemImpl::kAreaList;
    }
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    focus->ClearFocus();
    if (obj->TestBool(JAMBLESSRAIL))
    {
        // A rail piece is taken with its chain.
        focus->AddFocusObjects(CollectRailChain(obj), mask, 0);
    }
    else
    {
        focus->AddFocusObject(obj->GetId(), mask, 0);
    }
    if (!SingletonExists<TerrainImpl>())
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    const Vec3f* dimension = FindVariable<VariableMap::Vec3>(obj, DIMENSION);
    const Vec3f d = dimension ? *dimension : Vec3f();
    const float halfCell = terrain->GetCellSize() * 0.5f;
    // This is the same brush that MoveBuildObject centres on the object, so the marker gets its
    // size here and its place there.
    terrain->m_Brush.m_RadiusX = MarkerExtent(d.x, halfCell);
    terrain->m_Brush.m_RadiusY = MarkerExtent(d.y, halfCell);
}

// Only the last part of the path decides: "objects\animal" gives 0, while an unlisted name, or a
// path ending in a backslash, gives 1. The kind is both stored in the graphic system and returned.
int BuildSystemImpl::SetPlacementOverlayKind(const std::wstring& folder)
{
    const std::size_t slash = folder.rfind(L'\\');
    const std::wstring last = slash == std::wstring::npos ? folder : folder.substr(slash + 1);
    int kind = 1;
    if (last == L"terrain" || last == L"guidance")
    {
        kind = 3;
    }
    else if (last == L"separator")
    {
        kind = 2;
    }
    else if (last == L"animal")
    {
        kind = 0;
    }
    GRAPHICSYSTEM()->placementOverlayKind = kind;
    return kind;
}

void BuildSystemImpl::BeginBuildAction()
{
    BeginUndoStep();
    // The bulldozer works at once when the action begins, without waiting for a pointer move, and
    // stays armed until EndBuildAction.
    if (SingletonExists<TerrainImpl>() && TERRAIN()->m_Brush.m_Kind == TerraformToolKind::kBulldozer)
    {
        CBuildToolsImpl* tools = BUILDTOOLS();
        tools->bulldozerArmed = true;
        tools->ApplyBulldozer();
    }
}

bool BuildSystemImpl::EndBuildAction()
{
    const bool pathTool = toolName == L"fencetool" || toolName == L"bridgetool" || toolName == L"catwalktool" ||
                          toolName == L"railtool" || toolName == L"waytool";
    // The path tools keep their undo step open here, so that it can span more than one build
    // action. The bridge way tool is not among them and closes its step like the rest.
    if (!pathTool)
    {
        EndUndoStep();
    }
    if (toolName == L"terraformtool")
    {
        EndTerraformStroke();
    }
    if (SingletonExists<CBuildToolsImpl>())
    {
        BUILDTOOLS()->bulldozerArmed = false;
    }
    return true;
}

void BuildSystemImpl::SelectCellAt(float x, float y)
{
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    // The old cell is deselected first, so a bad coordinate or a point outside the cells leaves
    // none selected.
    focus->ClearSelectedCell();
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        return;
    }
    const std::int32_t cell = CellIndexAt(ClampToInt(x), ClampToInt(y));
    // Index 0 is a valid cell; only a negative one means there is none.
    if (cell >= 0)
    {
        focus->SelectCell(cell);
    }
}

void BuildSystemImpl::RefreshRailMarks()
{
    if (toolName != L"railtool" && toolName != L"bridgewaytool")
    {
        return;
    }
    if (SingletonExists<CBuildToolsImpl>() && BUILDTOOLS()->GetControllerSet())
    {
        BUILDTOOLS()->GetControllerSet()->RefreshCellMarks();
    }
    if (SingletonExists<CursorSystemImpl>())
    {
        CURSORSYSTEM()->SetCursor(kRailCursor, false);
    }
}

void BuildSystemImpl::ShowHint(PlacementHint hint, std::int64_t value)
{
    // The hint and its full 64-bit value are kept even when neither panel exists; the panels
    // receive the value narrowed to 32 bits.
    shownHint = hint;
    shownHintValue = value;
    if (SingletonExists<GuiOperatorsGuide>())
    {
        // The collider's hint names the object in the way by its id; the others carry a value.
        const auto shown = static_cast<std::int32_t>(value);
        GUIOPERATORSGUIDE()->SetBuildMessage(static_cast<std::int32_t>(hint), shown,
                                             hint == PlacementHint::kCollider ? shown : 0, false);
    }
    if (SingletonExists<GuiTradeShopInfo>())
    {
        // The panel beside the build options tells why the item cannot stand here.
        GuiTradeShopInfo* info = GUITRADESHOPINFO();
        info->buildError = TradeBuildErrorOf(hint);
        // Any other hint resets the id to 0, so the panel does not go on naming an earlier
        // collider.
        info->collidingObjectId = hint == PlacementHint::kCollider ? static_cast<std::int32_t>(value) : 0;
    }
}
