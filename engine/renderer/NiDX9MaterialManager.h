#pragma once
// The Direct3D material of each material property the renderer draws with, and the one the
// device has. A property's renderer data is its material record; the manager makes, updates and
// deletes the records and sets the current one on the device when it changed.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "platform/d3d9/D3D9.h"

#include <unordered_set>

class NiMaterialProperty;

class NiDX9MaterialManager : public NiRefObject
{
public:
    // The Direct3D material built from a property's colours, shininess and alpha.
    struct Record
    {
        D3DMATERIAL9 m_kMaterial{};
        // Rebuilds the material from the property; true when it changed.
        bool Update(const NiMaterialProperty& property);
    };

    NiDX9MaterialManager() = default;
    // Deletes every record it made and clears the properties' pointers to them.
    ~NiDX9MaterialManager() override;

    // Makes the property's record current (creating and updating it); true when the device's
    // material must change.
    bool SelectMaterial(NiMaterialProperty* property);
    // The same with the engine's default material property; the device's material always changes.
    bool SelectDefaultMaterial();
    // Sends the current material when it changed since the last call.
    void ApplyMaterial(IDirect3DDevice9* device);
    // Deletes the property's record, forgetting it as the current one.
    void DropMaterialRecord(NiMaterialProperty* property);
    // After a device reset: no material is known to be on the device.
    void Reset();

    const Record* GetCurrentRecord() const { return m_pkCurrent; }
    bool IsChanged() const { return m_bChanged; }

private:
    Record* RecordOf(NiMaterialProperty* property);

    Record* m_pkCurrent = nullptr;
    bool m_bChanged = false;
    // The properties whose renderer data is one of this manager's records.
    std::unordered_set<NiMaterialProperty*> m_kOwners;
};

using NiDX9MaterialManagerPtr = NiPointer<NiDX9MaterialManager>;
