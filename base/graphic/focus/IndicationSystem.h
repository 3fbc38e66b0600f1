#pragma once
// The indications shown above objects. So far the names of its settings, its links to the
// billboard renderer and the ground, and the drawing of the ground shapes and name labels it
// holds; making them from the definitions comes with the billboards.
#include "engine/main/core/NiPointer.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiCamera.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BillboardRenderer;
class NiNode;

class IndicationSystem
{
public:
    // Remembers where its settings are; nothing is read yet.
    void LoadSettings(const std::wstring& section, const std::wstring& objectName)
    {
        m_section = section;
        m_objectName = objectName;
    }
    // The named indications: one entry per data object of the settings' folder, in folder order,
    // taking an overlay amount when it is a sprite with an overlay picture ("sprite" with
    // "indicationobjectoverlayname", or with "indicationobjectname" and "indicationobjectoverlay"),
    // and with the pictures the screens show for it when it names them ("indicationpicture",
    // "indicationalternativepicture", both of the graphic data's "indicationpicturefolder").
    // Entries read earlier stay; a missing folder adds none.
    void LoadEntries();
    void LinkBillboardRenderer(BillboardRenderer* renderer) { m_billboardRenderer = renderer; }
    BillboardRenderer* GetBillboardRenderer() const { return m_billboardRenderer; }
    // The ground changed: the link is made anew.
    void RefreshGroundLink() { ++m_groundLinks; }
    // The indications lie on the terrain object's graphic, or on the ground (null).
    void LinkGround(NiNode* terrainRoot) { m_terrainRoot = terrainRoot; }
    NiNode* GetGroundLink() const { return m_terrainRoot; }
    // An indication above an object (its mission objective, or its name when `name` is set)
    // with the text; answers its id, never 0.
    std::uint32_t AddObjectIndication(std::uint32_t objectId, const std::wstring& text, bool name)
    {
        const std::uint32_t id = ++m_lastIndicationId;
        m_objectIndications.emplace(id, ObjectIndication{objectId, text, name});
        return id;
    }
    // Takes every indication of the object away.
    void RemoveObjectIndications(std::uint32_t objectId)
    {
        std::erase_if(m_objectIndications, [&](const auto& entry) { return entry.second.objectId == objectId; });
    }
    std::size_t GetObjectIndicationCount() const { return m_objectIndications.size(); }
    // ---- Indication entries ----
    // A named indication graphic and whether it takes an overlay amount; an entry with pictures
    // also names the pictures the screens show for it (graphic data of the picture folder): a
    // normal one and an alternative (empty for none).
    struct IndicationEntry
    {
        std::wstring name;
        bool overlay = false;
        bool hasPictures = false;
        std::wstring pictureFolder;
        std::wstring pictureName;
        std::wstring alternativePictureName;
        // The renderer's id of its sprite (the object folder, its name); 0 until the atlases are up.
        std::uint16_t spriteId = 0;
    };
    void AddIndicationEntry(const std::wstring& name, bool overlay)
    {
        IndicationEntry entry;
        entry.name = name;
        entry.overlay = overlay;
        m_entries.push_back(std::move(entry));
    }
    void AddIndicationEntry(IndicationEntry entry) { m_entries.push_back(std::move(entry)); }
    // The index of the first entry of the name, or -1.
    int FindEntryIndexByName(const std::wstring& name) const
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
        {
            if (m_entries[i].name == name)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    const std::vector<IndicationEntry>& GetEntries() const { return m_entries; }
    void SetSpriteId(std::size_t index, std::uint16_t spriteId)
    {
        if (index < m_entries.size())
        {
            m_entries[index].spriteId = spriteId;
        }
    }
    // ---- end of indication entries ----

    const std::wstring& GetSection() const { return m_section; }
    const std::wstring& GetObjectName() const { return m_objectName; }
    unsigned GetGroundLinkCount() const { return m_groundLinks; }
    // The normal pass's update of the indications and, outside the special passes, of their
    // visuals; so far counted.
    void Update() { ++updateCount; }
    void UpdateVisuals() { ++visualUpdateCount; }
    std::uint32_t updateCount = 0;
    std::uint32_t visualUpdateCount = 0;

    // The scene's two draws: the ground shapes under indicated objects, then their name labels.
    std::vector<NiPointer<NiAVObject>> groundShapes;
    std::vector<NiPointer<NiAVObject>> nameLabels;
    void RenderShapes(NiCamera* camera) { Draw(groundShapes, camera); }
    void RenderNames(NiCamera* camera) { Draw(nameLabels, camera); }
    std::uint32_t drawCount = 0;

private:
    void Draw(const std::vector<NiPointer<NiAVObject>>& objects, NiCamera* camera)
    {
        if (!camera)
        {
            return;
        }
        for (const NiPointer<NiAVObject>& object : objects)
        {
            if (object)
            {
                object->CullAndCollect(*camera);
                ++drawCount;
            }
        }
    }

    std::wstring m_section;
    std::wstring m_objectName;
    BillboardRenderer* m_billboardRenderer = nullptr;
    unsigned m_groundLinks = 0;
    struct ObjectIndication
    {
        std::uint32_t objectId = 0;
        std::wstring text;
        bool name = false;
    };
    std::map<std::uint32_t, ObjectIndication> m_objectIndications;
    std::uint32_t m_lastIndicationId = 0;
    NiNode* m_terrainRoot = nullptr;
    std::vector<IndicationEntry> m_entries;
};
