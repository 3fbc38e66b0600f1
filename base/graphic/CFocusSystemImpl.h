#pragma once
// The focus system: the game objects the player is working on. So far its focus lists (the main
// list, a second list and three area lists, each in insertion order without duplicates) and the
// centre of an object's influence area as the ground shows it; the arrow, the projected focus
// texture, the outlines and the area patches come with the environment rendering.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiNode.h"

#include <array>
#include <cstdint>
#include <set>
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

private:
    std::vector<std::uint32_t> m_mainList;
    std::vector<std::uint32_t> m_secondList;
    std::array<std::vector<std::uint32_t>, kAreaListCount> m_areaLists;
    std::array<NiPointer<NiNode>, kAreaEffectCount> m_areaEffects;
    NiPointer<NiNode> m_areaEffectParent;
    bool m_initialized = false;
};

CFocusSystemImpl* FOCUSSYSTEM();
