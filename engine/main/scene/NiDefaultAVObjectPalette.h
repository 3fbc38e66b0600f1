#pragma once
// A name cache in front of a scene root: names not yet cached are searched for in the scene and
// each hit is remembered. Neither the objects nor the root are reference counted; the owner keeps
// the palette consistent with its scene.
#include "engine/main/core/NiTStringPointerMap.h"
#include "engine/main/scene/NiAVObjectPalette.h"

#include <string>
#include <vector>

class NiDefaultAVObjectPalette : public NiAVObjectPalette
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    explicit NiDefaultAVObjectPalette(NiAVObject* scene = nullptr) : m_pkScene(scene) {}

    NiAVObject* GetAVObject(const char* name) override;
    void SetAVObject(const char* name, NiAVObject* object) override;
    virtual void SetScene(NiAVObject* scene) { m_pkScene = scene; }
    virtual NiAVObject* GetScene() const { return m_pkScene; }
    std::uint32_t GetEntryCount() const { return m_kNames.GetCount(); }

    NiObject* CloneInstance(CloneContext& context) override;
    void FinishClone(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Written to scene files in its bucket order.
    NiTStringPointerMap<NiAVObject*> m_kNames{37, true};
    NiAVObject* m_pkScene;
    // Names read from a file, bound to their objects once every object exists.
    std::vector<std::string> m_kPendingNames;
};
