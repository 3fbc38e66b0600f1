#pragma once
// The focus system: the game objects the player is working on. So far its focus lists (the main
// list, a second list and three area lists, each in insertion order without duplicates), the
// centre of an object's influence area as the ground shows it, the drawing of what it holds (its
// area effects, arrow and list markers) and the selection draw of the first area object; making
// the arrow, the projected focus texture and the area patches comes with the environment
// rendering.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiNode.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class NiCamera;

class CFocusSystemImpl
{
public:
    // The lists an id goes into (flags of AddFocusObject, combinable).
    static constexpr std::uint32_t kMainList = 1;
    static constexpr std::uint32_t kSecondList = 2;
    static constexpr std::uint32_t kAreaList = 4;
    static constexpr std::uint32_t kAreaListCount = 3;

    CFocusSystemImpl() = default;
    ~CFocusSystemImpl();
    CFocusSystemImpl(const CFocusSystemImpl&) = delete;
    CFocusSystemImpl& operator=(const CFocusSystemImpl&) = delete;

    // Appends the id to the lists the flags name (an area list by its index, 0..2); an id that a
    // list holds already, id 0 and an area index beyond the lists are ignored. An id stands in at
    // most one area list: it leaves the others.
    void AddFocusObject(std::uint32_t id, std::uint32_t flags, std::uint32_t areaIndex);
    // AddFocusObject for each id in order.
    void AddFocusObjects(const std::vector<std::uint32_t>& ids, std::uint32_t flags, std::uint32_t areaIndex);
    // Nothing to create yet (the arrow and textures come with the environment rendering): true.
    bool Initialize();
    void Release();
    bool IsInitialized() const { return m_initialized; }

    // Empties every list.
    void ClearFocus();
    // The first id of the main list, else of the second list, else of area lists 0, 1, 2; 0 when
    // all are empty.
    std::uint32_t GetFirstFocusObject() const;

    // The centre of the object's influence area: its influence position snapped to the middle of
    // its cell, plus INFLUENCEOFFSET when it has one, moved so that the area (the influence
    // radius rounded down to whole cells, plus half a cell) stays inside the terrain. The zero
    // vector for no object.
    static void GetInfluenceCenter(NiPoint3& center, const GameObjectPtr& object);

    // The four area effects (the influence areas the focus shows) lie on the terrain object's
    // graphic when there is one, else on the ground: they hang below the given root, or below
    // none for the ground.
    static constexpr std::uint32_t kAreaEffectCount = 4;
    void AttachAreaEffects(NiNode* terrainRoot);
    // The root the effects hang below; null while they lie on the ground.
    NiNode* GetAreaEffectParent() const { return m_areaEffectParent; }
    NiNode* GetAreaEffect(std::uint32_t index) const;
    // The developer view outlines the influence areas.
    bool debugAreaDisplay = false;

    // The terrain cell the player pressed on, marked "mselected"; -1 when none. The marker's
    // drawing comes with the selection layers.
    void SelectCell(std::int32_t cell) { selectedCell = cell < 0 ? -1 : cell; }
    void ClearSelectedCell() { selectedCell = -1; }
    std::int32_t selectedCell = -1;
    // The ground texture under the focused object ("mfree", "mlocked"; empty: none), square or
    // round.
    void SetFocusTexture(const std::wstring& name, bool square)
    {
        focusTexture = name;
        focusTextureSquare = square;
    }
    std::wstring focusTexture;
    bool focusTextureSquare = false;
    // The timed colouring of the objects in the focused area runs; its listeners come with the
    // selection layers.
    void StartAreaVisualisation() { areaVisualisation = true; }
    void StopAreaVisualisation() { areaVisualisation = false; }
    bool areaVisualisation = false;

    // The ids of every list, for the scene update.
    void CollectFocusObjects(std::set<std::uint32_t>& out) const;
    // The frame's update for the camera; so far it keeps the time (the arrow and the projected
    // texture that follow it come with the environment rendering).
    void Update(NiCamera* camera, float time);
    float lastUpdateTime = 0.0f;
    std::uint32_t updateCount = 0;
    // The shadow and depth passes draw the focus differently.
    bool shadowPass = false;
    bool depthPass = false;

    // ---- Drawing (render thread) ----
    // Area effect 0 is the projected focus texture, 1 and 2 the area patches of the focused
    // object and its kindred, 3 the developer's cell areas.
    static constexpr std::uint32_t kFocusLayer = 0;
    static constexpr std::uint32_t kDebugAreaLayer = 3;
    // The area patches (the developer's one while debugAreaDisplay), when they lie on the ground:
    // below a terrain graphic they are drawn with it.
    void RenderAreaLayers(NiCamera* camera);
    // The projected focus texture, when it lies on the ground.
    void RenderFocusLayer(NiCamera* camera);
    // The arrow over the focused object, while the main list holds one; null until it is made.
    NiPointer<NiAVObject> arrow;
    void RenderCurrentObject(NiCamera* camera);
    // The marker of each listed object that has one, in list order (main, second, areas).
    std::map<std::uint32_t, NiPointer<NiAVObject>> listMarkers;
    void RenderObjectList(NiCamera* camera);
    // The first focus object drawn again in the selection colour, in the first pass only and
    // while an area list holds an object: its graphic with the highlight variant, when visible.
    void RenderSelection(NiCamera* camera, bool firstPass);
    bool HasAreaObjects() const;
    float selectionColour[3] = {0.0f, 0.0f, 1.0f};
    // Objects drawn since the start.
    std::uint32_t drawCount = 0;

private:
    std::vector<std::uint32_t> m_mainList;
    std::vector<std::uint32_t> m_secondList;
    std::array<std::vector<std::uint32_t>, kAreaListCount> m_areaLists;
    std::array<NiPointer<NiNode>, kAreaEffectCount> m_areaEffects;
    NiPointer<NiNode> m_areaEffectParent;
    bool m_initialized = false;
};

CFocusSystemImpl* FOCUSSYSTEM();
