#pragma once
// The focus system shows the game objects the player is working on. It holds the focus lists that
// the build tools, the object actions, the editor dialogs and the information screens fill (the
// main list, whose first id is the focused object, a second list and three area lists); it keeps
// a floating arrow above the focused object, projects a focus texture onto the ground under it
// (or under a selected terrain cell), draws it again in the selection colour while an object is
// placed, and shows the influence areas of that object and of its kindred as patches on the
// terrain while the build system places it.
//
// Threads: everything but the draws runs on the main thread. The draws (Render, RenderSelection,
// RenderCurrentObject) run on the render thread while the main thread runs the AI tick, whose
// object removal may clear the focus: every change of the lists, the texture or the drawn flags
// and every draw take the system's lock, so a removal waits for the draw in flight.
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/focus/ProjectedTextureLayer.h"
#include "base/graphic/focus/TerrainAreaLayer.h"
#include "base/graphic/objects/GraphicObject.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiNode.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class NiCamera;
struct EventData;

class CFocusSystemImpl
{
public:
    // The lists an id goes into (flags of AddFocusObject, combinable).
    static constexpr std::uint32_t kMainList = 1;
    static constexpr std::uint32_t kSecondList = 2;
    static constexpr std::uint32_t kAreaList = 4;
    static constexpr std::uint32_t kAreaListCount = 3;
    // The smallest footprint radius of a square (not rectangular) focus texture.
    static constexpr float kMinimumSquareRadius = 75.0f;

    CFocusSystemImpl() = default;
    ~CFocusSystemImpl();
    CFocusSystemImpl(const CFocusSystemImpl&) = delete;
    CFocusSystemImpl& operator=(const CFocusSystemImpl&) = delete;

    // ---- Life cycle ----
    // The arrow, the settings of the data-store object "focus" and the four layers; false (with
    // its error line) when the arrow or a required setting is missing or a layer cannot be made.
    bool Initialize();
    // The graphic "arrow" of the graphic-data folder ".", its alpha and vertex-colour properties
    // shared by every geometry, coloured (0, 1, 1, 0.6).
    bool InitializeFocusArrow();
    // "objectsperlength", "speedfactor", "heightoffset", "layerheightoffset" (required, in this
    // order) and the four optional colours.
    bool ReadIniData();
    // The four layers made anew for a ground subdivision; nothing before Initialize made them.
    void ResizeLayers(std::uint16_t subdivision);
    // The focus layer (s x s x 1024 triangles) and the three area layers (s x s x 2048 each);
    // false when an area layer cannot be made.
    bool CreateLayers(std::uint16_t subdivision);
    // The subdivision the layers were made for (0 before).
    std::uint16_t GetLayerSubdivision() const { return m_layerSubdivision; }
    // The arrow's shaders and the focus layer's device objects after a device reset.
    bool RestoreGraphics();
    // Drops the layers and the arrow.
    void ReleaseGraphics();
    // Bytes held: the object, 4 per listed id, the layers' geometry, 20 per area shape and 4 per
    // area cell.
    std::int32_t GetMemoryUsage() const;

    // ---- Focus lists ----
    // Appends the id to the lists the flags name (an area list by its index, 0..2). Id 0 is never
    // stored; an id already in the main or second list ends the call there; an id stands in at
    // most one area list and moves to the one named.
    void AddFocusObject(std::uint32_t id, std::uint32_t flags, std::uint32_t areaIndex);
    void AddFocusObjects(const std::vector<std::uint32_t>& ids, std::uint32_t flags, std::uint32_t areaIndex);
    // Empties every list, clears the focus texture and restores the selection colour.
    void ClearFocus();
    // The first id of the main list, else of the second list, else of area lists 0, 1, 2; 0 when
    // all are empty.
    std::uint32_t GetFirstFocusObject() const;
    bool HasAreaObjects() const;
    // The lists as they stand (main thread).
    const std::vector<std::uint32_t>& GetMainList() const { return m_mainList; }
    const std::vector<std::uint32_t>& GetSecondList() const { return m_secondList; }
    const std::vector<std::uint32_t>& GetAreaList(std::uint32_t index) const
    {
        return m_areaLists[index % kAreaListCount];
    }
    // The ids of every list, merged.
    void CollectFocusObjects(std::set<std::uint32_t>& out) const;

    // ---- Focus texture and cell ----
    // The texture of the folder "cursor" the focus layer projects; a rectangular footprint adds
    // "_q" to the name. An empty name clears it. A name that cannot be loaded is kept, so the
    // same name is not tried again.
    void SetFocusTexture(const std::wstring& name, bool rectangular);
    const std::wstring& GetFocusTextureName() const { return m_focusTextureName; }
    bool IsFocusRectangular() const { return m_rectangular; }
    // Marks the terrain cell of that grid point with "mselected"; a negative index clears it.
    void SelectCell(std::int32_t cell);
    void ClearSelectedCell();
    bool IsCellSelected() const { return m_cellSelected; }
    // The terrain's selection rectangle: the selected cell (centre, half extents).
    const NiPoint3& GetSelectionCentre() const { return m_selectionCentre; }
    float GetSelectionHalfX() const { return m_selectionHalfX; }
    float GetSelectionHalfY() const { return m_selectionHalfY; }

    // ---- Arrow ----
    // Ambient and diffuse colour and alpha of every material under the arrow; black emissive.
    void SetArrowColor(float r, float g, float b, float alpha);
    // Above the focused object, bobbing and turning with the time (seconds).
    void AnimateArrow(float time);
    // Shader variant 3 (on) or 0 (off) while the main list holds an object.
    void SetArrowShaderVariant(bool on);
    GraphicObject* GetArrow() const { return m_arrow; }
    // A prepared arrow in place of the bundled one (a picture of the draw order, a test scene).
    void SetArrow(GraphicObject* arrow) { m_arrow = arrow; }

    // ---- Per frame ----
    // Main thread, before the draw: the arrow's animation and the focus layer placed under the
    // focused object or the selected cell.
    void UpdateFocusLayer(NiCamera* camera, float frameTime);
    // The focus layer (while it is not dirty), then the area layers.
    void Render(NiCamera* camera);
    void RenderFocusLayer(NiCamera* camera);
    void RenderAreaLayers(NiCamera* camera);
    // The arrow, while the main list holds an object.
    void RenderCurrentObject(NiCamera* camera);
    // The first focus object drawn again in the selection colour, in the first pass only and
    // while an area list holds an object.
    void RenderSelection(NiCamera* camera, bool firstPass);
    // The terrain whose triangles the layers copy (null: the ground viewer's).
    void AttachAreaEffects(NiNode* terrainRoot);
    NiNode* GetAreaEffectParent() const { return m_terrainRoot; }

    // ---- Area visualisation ----
    void StartAreaVisualisation();
    void StopAreaVisualisation();
    void StartDebugAreaVisualisation();
    void StopDebugAreaVisualisation();
    bool IsAreaVisualisationActive() const { return m_areaVisualisationActive; }
    bool IsDebugAreaVisualisationActive() const { return m_debugAreaVisualisationActive; }
    // The timer listeners' work: the kindred objects' areas, the focused object's own area and
    // the developer's highlighted cells.
    void UpdateAreaVisualisation();
    void UpdateMainAreaVisualisation();
    void UpdateDebugAreaVisualisation();

    // ---- Values ----
    ProjectedTextureLayer* GetFocusLayer() const { return m_focusLayer; }
    TerrainAreaLayer* GetAreaLayer() const { return m_areaLayer.get(); }
    TerrainAreaLayer* GetMainAreaLayer() const { return m_mainAreaLayer.get(); }
    TerrainAreaLayer* GetDebugAreaLayer() const { return m_debugAreaLayer.get(); }
    float GetObjectsPerLength() const { return m_objectsPerLength; }
    float GetSpeedFactor() const { return m_speedFactor; }
    float GetHeightOffset() const { return m_heightOffset; }
    float GetLayerHeightOffset() const { return m_layerHeightOffset; }
    const NiColor& GetSelectionColor() const { return m_selectionColor; }
    const NiColor& GetHighlightColor() const { return m_highlightColor; }
    const NiColor& GetSavedSelectionColor() const { return m_savedSelectionColor; }
    const NiColor& GetBuildValidColor() const { return m_buildValidColor; }
    const NiColor& GetBuildCollisionColor() const { return m_buildCollisionColor; }
    bool GetArrowVariant() const { return m_arrowVariant; }

    // The developer's markers of listed objects, drawn in list order (main, second, areas).
    std::map<std::uint32_t, NiPointer<NiAVObject>> listMarkers;
    void RenderObjectList(NiCamera* camera);
    // The frame's update count and last frame time; the shadow and depth passes.
    float lastUpdateTime = 0.0f;
    std::uint32_t updateCount = 0;
    bool shadowPass = false;
    bool depthPass = false;
    // Objects drawn since the start.
    std::uint32_t drawCount = 0;

    // The names of the timer listeners.
    static constexpr const char* kAreaListener = "CFocusSystemImpl::UpdateAreaVisualisation";
    static constexpr const char* kMainAreaListener = "CFocusSystemImpl::UpdateMainAreaVisualisation";
    static constexpr const char* kDebugAreaListener = "CFocusSystemImpl::UpdateDebugAreaVisualisation";

private:
    bool OnAreaTimer(const EventData& event);
    bool OnMainAreaTimer(const EventData& event);
    bool OnDebugAreaTimer(const EventData& event);
    void ReleaseFocusTexture();
    // One object's influence rectangle onto the list; false when it has no area.
    bool AddInfluenceRect(std::vector<LayerRect>& rects, const GameObjectPtr& object);

    mutable std::recursive_mutex m_lock;
    std::vector<std::uint32_t> m_mainList;
    std::vector<std::uint32_t> m_secondList;
    std::array<std::vector<std::uint32_t>, kAreaListCount> m_areaLists;
    GraphicObjectPtr m_arrow;
    NiPointer<ProjectedTextureLayer> m_focusLayer;
    std::wstring m_focusTextureName;
    const std::wstring m_focusTextureFolder = L"cursor";
    float m_objectsPerLength = 0.001f;
    float m_speedFactor = 1000.0f;
    float m_heightOffset = 100.0f;
    float m_layerHeightOffset = 10.0f;
    bool m_arrowVariant = false;
    bool m_rectangular = true;
    NiColor m_selectionColor{0.0f, 0.0f, 1.0f};
    NiColor m_highlightColor{0.0f, 1.0f, 0.0f};
    NiColor m_savedSelectionColor{0.4f, 0.4f, 1.0f};
    NiColor m_buildValidColor{0.4f, 0.4f, 1.0f};
    NiColor m_buildCollisionColor{0.4f, 0.4f, 1.0f};
    std::unique_ptr<TerrainAreaLayer> m_mainAreaLayer;
    std::unique_ptr<TerrainAreaLayer> m_areaLayer;
    std::unique_ptr<TerrainAreaLayer> m_debugAreaLayer;
    bool m_debugAreaVisualisationActive = false;
    bool m_areaVisualisationActive = false;
    bool m_cellSelected = false;
    NiPoint3 m_selectionCentre{0.0f, 0.0f, 0.0f};
    float m_selectionHalfX = 0.0f;
    float m_selectionHalfY = 0.0f;
    NiPointer<NiNode> m_terrainRoot;
    // The focus texture's graphic-data entry is held (loaded through this system).
    bool m_textureHeld = false;
    std::uint16_t m_layerSubdivision = 0;
};

CFocusSystemImpl* FOCUSSYSTEM();

// The centre of the object's influence area as the ground shows it: its influence position snapped
// to the middle of its cell, plus INFLUENCEOFFSET, moved so the area (the influence radius rounded
// down to whole cells, plus half a cell) stays on the terrain. The zero vector for no object.
NiPoint3 GetSnappedInfluenceCenter(const GameObjectPtr& object);
