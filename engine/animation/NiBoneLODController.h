#pragma once
// Switches a skinned character between levels of detail of its skeleton and skins: for a level
// it lets only that level's bones take part in selective updates, hides every skinned geometry it
// manages, then shows the level's geometries with the skin instances prepared for it. Level 0 is
// the most detailed. Its update only follows the process-wide override level.
#include "engine/main/core/NiTimeController.h"
#include "engine/main/skinning/NiSkinInstance.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class NiNode;
class NiTriBasedGeom;

class NiBoneLODController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    struct SkinInfo
    {
        // Belongs to the scene graph.
        NiTriBasedGeom* m_pkGeom = nullptr;
        NiPointer<NiSkinInstance> m_spSkinInst;
    };
    using BoneSet = std::vector<NiNode*>;
    using SkinSet = std::vector<SkinInfo>;

    static NiObject* CreateObject();
    NiBoneLODController() = default;
    ~NiBoneLODController() override;

    // The override level of every controller: -1 (none) or a level, clamped to each one's last.
    static std::atomic<std::int32_t> GlobalLOD;
    static std::int32_t GetGlobalLOD();
    static void SetGlobalLOD(std::int32_t level);
    static void IncGlobalLOD();
    // Not below -1.
    static void DecGlobalLOD();

    // Applies a level (-1 hides every geometry and takes every bone out of selective updates);
    // false, changing nothing, for no levels, the current level or one out of range.
    bool ChooseBoneLevel(std::int32_t level);
    // Every skin set's geometries and skin instances in level order (null sets skipped).
    void CollectSkinData(std::vector<NiTriBasedGeom*>& geometries, std::vector<NiSkinInstance*>& skins) const;

    std::int32_t GetLOD() const { return m_iLOD; }
    std::uint32_t GetNumLODs() const { return m_uiNumLODs; }
    void SetNumLODs(std::uint32_t count) { m_uiNumLODs = count; }
    // Sets of a level index; the arrays grow with null sets as needed.
    void SetBoneSet(std::uint32_t level, BoneSet nodes);
    void SetSkinSet(std::uint32_t level, SkinSet skins);
    void AddShape(NiTriBasedGeom* shape) { m_kShapes.push_back(shape); }
    // Null for a missing or null set.
    const BoneSet* GetBoneSet(std::uint32_t level) const;
    const SkinSet* GetSkinSet(std::uint32_t level) const;
    std::uint32_t GetBoneSetCount() const { return static_cast<std::uint32_t>(m_kBoneSets.size()); }
    std::uint32_t GetSkinSetCount() const { return static_cast<std::uint32_t>(m_kSkinSets.size()); }
    const std::vector<NiTriBasedGeom*>& GetShapes() const { return m_kShapes; }

    void UpdateAtTime(float time) override;
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void FinishClone(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void AfterLinkFixup(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Applies the stored level again, as after loading or cloning.
    void ReapplyLevel();

    std::int32_t m_iLOD = -1;
    std::uint32_t m_uiNumLODs = 0;
    std::vector<std::unique_ptr<BoneSet>> m_kBoneSets;
    std::vector<std::unique_ptr<SkinSet>> m_kSkinSets;
    std::vector<NiTriBasedGeom*> m_kShapes;
};

using NiBoneLODControllerPtr = NiPointer<NiBoneLODController>;
