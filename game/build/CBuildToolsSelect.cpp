/*
 * Turns a chosen tool into working state and takes that state down again. SelectTool stores the
 * tool's names, then either copies a table record into the terrain's brush or makes objects at the
 * start point, with SelectFenceLikeTool handling fences, bridges, catwalks and rails. The
 * terrain's single live brush, toolObjectId and the remembered sizes carry the choice to the other
 * build tool code. EndTool clears the choice but keeps the sizes for the next selection, and
 * IsDragging combines the current tool's name with the controller set's state.
 */
#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/build/CSnapSystemImpl.h"

#include <algorithm>
#include <cmath>

namespace
{
// These tools work through the terrain's brush alone: SelectTool makes no object for them.
bool IsTerrainToolName(const std::wstring& tool)
{
    return tool == L"terraformtool" || tool == L"groundtool" || tool == L"bulldozertool";
}

// Includes "bridgewaytool", which IsDragging leaves out of its own list.
bool IsFenceLikeToolName(const std::wstring& tool)
{
    return tool == L"fencetool" || tool == L"bridgetool" || tool == L"catwalktool" || tool == L"railtool" ||
           tool == L"bridgewaytool";
}

// Each axis of the remembered size limited to the tool's largest extents.
void LimitToolSize(CBuildToolsImpl::ToolSize& size, const TerraformBrush& tool)
{
    // Shrinks the remembered size itself, not a copy: with 100 remembered, a tool whose largest
    // extent is 40 leaves 40 behind, and a later tool allowing 80 still starts at 40.
    size[0] = std::min(size[0], tool.m_MaxRadiusX);
    size[1] = std::min(size[1], tool.m_MaxRadiusY);
}

// A new object of the type, or null once the failure is logged. The caller still has to place it
// and add it to the collision and graphic systems as needed.
GameObjectPtr NewToolObject(const std::wstring& name, const std::wstring& folder)
{
    GameObjectPtr made;
    // The manager makes a bare object of any name: only a type the data store has is made.
    if (BuildTypeExists(name, folder))
    {
        GAMEOBJECTMANAGER()->CreateObject(made, name, folder, 0);
    }
    if (!made)
    {
        LogErrorFormat(LOGSOURCE(), false, L"# in # not found", name, folder);
    }
    return made;
}

// The heading a fence-like tool's object starts with: facing the camera a little turned, a
// random one for RANDOMDIRECTION, on quarter turns with grid snap.
float StartHeading(const GameObjectPtr& object, const NiPoint3& p, bool gate)
{
    // Stays the heading when there is no camera object.
    float a = 0.0f;
    const GameObjectPtr camera = SingletonExists<CameraSystemImpl>()
                                     ? GAMEOBJECTMANAGER()->ObjectOrNull(CAMERASYSTEM()->m_masterId)
                                     : GameObjectPtr();
    if (camera)
    {
        const NiPoint3 c = Vec3Or0(camera, TRANSLATION);
        // The turn away from the camera is 0.3 of a quarter turn, 27 degrees. A direction of 10
        // degrees gives -17, which the wrap below brings to 343.
        a = ApproxAngle(c.x - p.x, c.y - p.y) - 0.3f * std::numbers::pi_v<float> / 2.0f;
        if (a < 0.0f)
        {
            a += kFullTurn;
        }
        else if (a > kFullTurn)
        {
            a -= kFullTurn;
        }
    }
    if (gate)
    {
        // A gate stands a quarter turn from the heading a jamb or first part would get at the same
        // spot.
        a += std::numbers::pi_v<float> / 2.0f;
    }
    if (object->TestBool(RANDOMDIRECTION))
    {
        // Replaces the camera heading and the gate's quarter turn altogether. The grid snap comes
        // after it, so a random heading is rounded too.
        a = static_cast<float>(MTRAND()->RandomRealUpTo(kFullTurn));
    }
    if (object->TestBool(GRIDSNAP) || BUILDSYSTEM()->gridSnapActive)
    {
        a = RoundToQuarterTurn(a);
    }
    return a;
}

// Works on a copy of the point, so SelectFenceLikeTool can lower the same start by a different
// DEEPNESS for each of its two objects. Without the variable the point comes back unchanged.
NiPoint3 LoweredByDeepness(const GameObjectPtr& object, NiPoint3 p)
{
    if (const float* deepness = FindVariable<VariableMap::Float>(object, DEEPNESS))
    {
        p.z -= *deepness;
    }
    return p;
}
} // namespace

std::uint32_t CBuildToolsImpl::SelectTool(const std::wstring& toolName, const std::wstring& folder,
                                          const std::wstring& key)
{
    if (toolName.empty())
    {
        return 0;
    }
    // The names are stored before anything below can fail: a return of 0 from there on leaves them
    // set until EndTool or the next selection.
    currentTool = toolName;
    toolFolder = folder;
    // Off until a table record is found, so an unknown key leaves editing off and the brush as it
    // was.
    SetTerraformEditing(false);
    toolKey = key;
    std::wstring focusTexture;

    TerraformBrush& brush = TERRAIN()->m_Brush;
    if (IsTerrainToolName(toolName))
    {
        const TerraformBrush* entry = FindTool(key);
        if (!entry)
        {
            return 0;
        }
        SetTerraformEditing(true);
        // The brush stays square or round across tools.
        const bool square = brush.m_Rectangle;
        // Copies the whole record, so the size changes below touch the live brush and not the
        // table. It also overwrites m_Rectangle, which is why that was saved first.
        brush = *entry;
        brush.m_Rectangle = square;
        focusTexture = key + (square ? L"_q" : L"");
        // Ground painting and the other terrain tools remember their sizes apart. A "groundtool"
        // from another folder counts with the others.
        if (folder == GetFolder("ground") && toolName == L"groundtool")
        {
            LimitToolSize(groundToolSize, brush);
            ApplyToolSize(groundToolSize, brush);
        }
        else
        {
            LimitToolSize(terrainToolSize, brush);
            ApplyToolSize(terrainToolSize, brush);
            if (brush.m_Kind == TerraformToolKind::kBulldozer)
            {
                // Must follow ApplyToolSize, as the footprint takes its size from the brush's
                // extents.
                RebuildBulldozerShape();
            }
        }
    }

    BuildSystemImpl* build = BUILDSYSTEM();
    NiPoint3 start;
    // A pending start wins over the pointer. With neither, terrain tools return here as well:
    // their brush is already set up, but the focus texture stays as it was.
    if (build->pendingStartValid)
    {
        start = build->pendingStart;
    }
    else if (SingletonExists<GraphicSystemImpl>() && GRAPHICSYSTEM()->mouseOnGround)
    {
        start = GRAPHICSYSTEM()->mouseWorldPosition;
    }
    else
    {
        return 0;
    }

    std::uint32_t result = 0;
    if (IsFenceLikeToolName(toolName))
    {
        result = SelectFenceLikeTool(folder, key, start);
        if (result == 0)
        {
            return 0;
        }
        focusTexture = L"mfree";
    }
    else if (toolName == L"waytool")
    {
        const GameObjectPtr way = NewToolObject(key, folder);
        if (!way)
        {
            return 0;
        }
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        // Placed first, so that the way enters the collision system at the start point.
        collision->SetObjectTranslation(way, start);
        collision->AddGameObject(way);
        result = way->GetId();
        // A way whose key has no table record leaves the brush alone. Otherwise it shares the
        // remembered size of ground painting, and its brush is square whatever the record says.
        if (const TerraformBrush* entry = FindTool(key))
        {
            brush = *entry;
            LimitToolSize(groundToolSize, brush);
            ApplyToolSize(groundToolSize, brush);
            brush.m_Rectangle = true;
        }
        focusTexture = L"waytool";
        if (controllerSet)
        {
            controllerSet->SelectForObject(way);
        }
    }
    FOCUSSYSTEM()->SetFocusTexture(focusTexture, false);
    return result;
}

// For a gate, the gate object is both the tool object and the result. Otherwise two objects are
// made: the entry, whose id is returned, and the visible start jamb or first part, whose id goes
// to toolObjectId.
std::uint32_t CBuildToolsImpl::SelectFenceLikeTool(const std::wstring& folder, const std::wstring& key,
                                                   const NiPoint3& start)
{
    GameObjectPtr entry = NewToolObject(key, folder);
    if (!entry)
    {
        return 0;
    }
    std::uint32_t result = entry->GetId();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    BuildSystemImpl* build = BUILDSYSTEM();
    const bool gate = entry->TestBool(GATE);
    if (gate)
    {
        // The default for an entry "x" is "x_gate" in the entry's own folder. The first
        // EMITTERTARGET and the first EMITTERFOLDER each replace their half independently.
        std::wstring gateName = entry->GetName() + L"_gate";
        std::wstring gateFolder = entry->GetFolder();
        if (const auto* targets = FindVariable<VariableMap::StringList>(entry, EMITTERTARGET);
            targets && !targets->empty())
        {
            gateName.assign(targets->front().begin(), targets->front().end());
        }
        if (const auto* folders = FindVariable<VariableMap::StringList>(entry, EMITTERFOLDER);
            folders && !folders->empty())
        {
            gateFolder.assign(folders->front().begin(), folders->front().end());
        }
        // The entry only served to name the gate. Its name and folder are copied by now, so it can
        // go before the gate is made.
        manager->RemoveObject(entry->GetId());
        entry = NewToolObject(gateName, gateFolder);
        if (!entry)
        {
            return 0;
        }
        build->CreateDefaultAttachments(entry);
        toolObjectId = result = entry->GetId();
        build->FocusObject(entry, false, entry->TestBool(OBSTACLE), true);
    }
    const NiPoint3 p = LoweredByDeepness(entry, start);
    collision->SetObjectTranslation(entry, p);
    collision->AddGameObject(entry);
    if (gate)
    {
        collision->SetObjectRotation(entry, StartHeading(entry, p, true));
        GRAPHICSYSTEM()->AddObject(entry);
        return result;
    }

    // An entry "x" gets "x_f" as its first part when it is a jambless rail or a bridgeway, else
    // the start jamb "x_j".
    const bool firstPart = entry->TestBool(JAMBLESSRAIL) || entry->TestBool(BRIDGEWAY);
    const GameObjectPtr tool = NewToolObject(entry->GetName() + (firstPart ? L"_f" : L"_j"), entry->GetFolder());
    if (!tool)
    {
        // Nobody would hold the entry's id: it would stay in the world unseen, colliding.
        manager->RemoveObject(entry->GetId());
        return 0;
    }
    toolObjectId = tool->GetId();
    const NiPoint3 q = LoweredByDeepness(tool, start);
    collision->SetObjectTranslation(tool, q);
    collision->SetObjectRotation(tool, StartHeading(tool, q, false));
    collision->AddGameObject(tool);
    GRAPHICSYSTEM()->AddObject(tool);
    build->FocusObject(tool, false, entry->TestBool(OBSTACLE), false);
    // The entry stays as the unseen build object.
    return result;
}

// Each step tests for its own state, so a call with no tool selected is harmless. The controller
// set is only deselected and stays for the next tool.
void CBuildToolsImpl::EndTool()
{
    if (SingletonExists<TerrainImpl>())
    {
        TERRAIN()->m_Brush.m_Kind = TerraformToolKind::kFootprint;
    }
    SetTerraformEditing(false);
    if (toolObjectId != 0)
    {
        // The preview descendants go while their parent still exists. toolObjectId holds a gate,
        // start jamb or first part; the build object id that SelectTool returns for a way or a
        // fence entry is not kept in it.
        BUILDSYSTEM()->DropPreviewDescendants(toolObjectId);
        GAMEOBJECTMANAGER()->RemoveObject(toolObjectId);
        toolObjectId = 0;
    }
    if (controllerSet)
    {
        controllerSet->Deselect();
    }
    bulldozerShape.reset();
    toolFolder.clear();
    currentTool.clear();
    toolKey.clear();
    if (SingletonExists<CSnapSystemImpl>())
    {
        SNAPSYSTEM()->snapped = false;
    }
}

bool CBuildToolsImpl::IsDragging(const std::wstring& toolName) const
{
    if (!controllerSet)
    {
        return false;
    }
    // The four fixed names match whatever was asked: during a "railtool" drag, asking for
    // "waytool" also gives true. A way or bridgeway drag answers only to its own name.
    const bool asked = currentTool == toolName || currentTool == L"fencetool" || currentTool == L"bridgetool" ||
                       currentTool == L"catwalktool" || currentTool == L"railtool";
    const CPathBuildController* current = controllerSet->GetCurrent();
    return asked && current && current->dragStarted;
}
