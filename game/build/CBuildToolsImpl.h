#pragma once
// The build tools: everything the player builds with a tool rather than dropping one object. A
// catalogue entry names its tool in "buildtool"; selecting it either sets up the terrain's brush
// (ground painting, terraforming, the bulldozer) or makes the objects that stand for a path tool
// under the cursor (a way's build object, a fence-like tool's start jamb, first part or gate).
// The tools keep the terrain tools defined in data, the brush sizes last chosen and the build
// controller set that runs the drags. Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "base/terrain/TerraformBrush.h"
#include "engine/main/math/NiPoint3.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BuildControllerSet;
class CPathBuildController;
class iAgentShape;

class CBuildToolsImpl
{
public:
    // Brush extents (x, y).
    using ToolSize = std::array<float, 2>;
    // Every terrain tool defined in data, by name; the table owns its records.
    using ToolTable = std::map<std::wstring, std::unique_ptr<TerraformBrush>>;

    CBuildToolsImpl();
    ~CBuildToolsImpl();
    CBuildToolsImpl(const CBuildToolsImpl&) = delete;
    CBuildToolsImpl& operator=(const CBuildToolsImpl&) = delete;

    // ---- Life and the tool table (CBuildToolsImpl.cpp) ----
    // Fills the tool table once (the "terrain" objects, the "bulldozer" objects, one painting
    // tool per ground surface; a later name replaces an earlier one) and makes the controller
    // set. False when a "bulldozer" object cannot be read; a second call changes nothing.
    bool Initialize();
    // Frees the tool table, the bulldozer's footprint and the controller set.
    void Shutdown();
    // The price of the first tool, in name order, that paints the surface; 0 when none does.
    std::int32_t GetSurfacePrice(std::int32_t surface) const;
    // The rail controller of the set; null while there is none.
    CPathBuildController* GetRailController() const;
    const ToolTable& GetToolTable() const { return toolTable; }
    // The record of a tool name; null when the table has none.
    const TerraformBrush* FindTool(const std::wstring& name) const;
    BuildControllerSet* GetControllerSet() const { return controllerSet.get(); }

    // ---- Selecting and ending a tool (CBuildToolsSelect.cpp) ----
    // Makes a tool current and gives the id of its new build object, 0 when none was made
    // (terrain tools always give 0).
    std::uint32_t SelectTool(const std::wstring& toolName, const std::wstring& folder, const std::wstring& key);
    // Ends the current tool: the brush edits nothing, the tool object goes, a drag is cancelled.
    void EndTool();
    // Whether a drag of toolName (or of any fence-like tool but the bridgeway) runs.
    bool IsDragging(const std::wstring& toolName) const;

    // ---- Brushes and the pointer (CBuildToolsBrush.cpp) ----
    // The pointer moved over the ground point, the object under it given when known.
    void OnMouseMove(std::uint32_t buildObjectId, NiPoint3 point, const GameObjectPtr& objectUnderCursor);
    // One size step up or down of the current terrain tool's brush.
    void ChangeToolSize(bool grow);
    // The tool's extents := size, each axis at least half the grid spacing.
    static void ApplyToolSize(const ToolSize& size, TerraformBrush& tool);

    // ---- The bulldozer (CBuildToolsBulldozer.cpp) ----
    // Removes what lies under the bulldozer's brush: removable objects sold at their purchase
    // price, droppings, waste and way pieces without booking, way ground turned back.
    void ApplyBulldozer();

    // A click with a path tool: ending or starting a drag, placing a gate, and the placement
    // test of the tool object under the cursor. These live in their own files and keep to the
    // section between the two marks below.
    //
    // --- Path-tool clicks (CBuildToolsApply.cpp) ---
    // The left-button click of a path tool: a running drag ends (the previewed piece is built); a
    // way starts at the pointer; a fence-like tool starts its drag on a free end, on a jamb or on
    // the ground, or places its gate (then buildObjectId becomes the next gate's). Whether
    // something was built or a drag started; a refusal after the placement test deselects the
    // controller set.
    bool ApplyTool(std::uint32_t& buildObjectId, const GameObjectPtr& objectUnderCursor);
    // Whether the tool object may stand where it is, snapped onto target (null: none); shows the
    // operator's guide hint of the first check that fails, hint 0 when it may.
    bool CanPlaceToolObject(const GameObjectPtr& obj, const GameObjectPtr& target);
    // An object of the type stretched along the target between its emitter ends, active,
    // recorded in the undo step and linked to the target (and to the snap system's end object);
    // its id, 0 (logged) when the data store lacks the type.
    std::uint32_t CreateSnappedObject(const std::wstring& name, const std::wstring& folder,
                                      const GameObjectPtr& target);
    // Takes the object and all its descendants out of the graphic system.
    static void RemoveFromGraphics(const GameObjectPtr& obj);
    // --- end of path-tool clicks ---
    //
    // --- Splitting fence parts (CBuildToolsSplit.cpp) ---
    // Splits the fence part at obj, a jamb or a gate standing on it: new jambs on the part's axis
    // (one at a jamb, two at a gate's ends), two new sides from the part's ends to them, the links
    // rewired and the part destroyed unsold. The created jambs' ids are appended to createdJambs
    // (when given); the snap system's startObjectId becomes the jamb (0 for a gate). Nothing
    // happens without obj or part.
    void InsertJambIntoFence(std::vector<std::uint32_t>* createdJambs, const GameObjectPtr& obj,
                             const GameObjectPtr& part);
    // The side of the part from its back end (fromBack) or from the jamb to its front end: one
    // stretched part for a simple fence, a row of stepped parts and jambs for a wall. The id of
    // the new part nearest the jamb, 0 when none was built (logged).
    std::uint32_t BuildFenceSide(const GameObjectPtr& part, std::uint32_t jambId, bool fromBack);
    // --- end of splitting fence parts ---
    //
    // The fields below are read by the build system, the input handler and the path
    // controllers.

    // ---- Fields ----
    ToolTable toolTable;
    std::wstring toolFolder;
    std::wstring currentTool;
    std::unique_ptr<BuildControllerSet> controllerSet;
    std::uint32_t toolObjectId = 0;
    ToolSize groundToolSize{100.0f, 100.0f};
    ToolSize terrainToolSize{100.0f, 100.0f};
    std::wstring toolKey;
    bool bulldozerArmed = false;
    bool initialised = false;

private:
    struct ShapeDeleter
    {
        void operator()(iAgentShape* shape) const;
    };
    // Rebuilds the bulldozer's footprint from the terrain tool: square or octagonal, of size
    // max(extent x, extent y).
    void RebuildBulldozerShape();
    std::uint32_t SelectFenceLikeTool(const std::wstring& folder, const std::wstring& key, const NiPoint3& start);
    // BuildFenceSide of a stepped wall part from a to b (CBuildToolsSplit.cpp).
    std::uint32_t BuildSteppedFenceSide(const GameObjectPtr& part, std::uint32_t jambId, bool fromBack,
                                        const NiPoint3& a, const NiPoint3& b);

    std::unique_ptr<iAgentShape, ShapeDeleter> bulldozerShape;
};

CBuildToolsImpl* BUILDTOOLS();

// A jamb of the type (name, folder) on the fence part's axis at point, moved offset along the
// part towards its front end (negative: towards its back end), on the ground, turned like the
// part, active and recorded in the open undo step; its id, 0 (logged) when the type is missing.
std::uint32_t CreateFenceJamb(const std::wstring& name, const std::wstring& folder, const GameObjectPtr& part,
                              const NiPoint3& point, float offset);
