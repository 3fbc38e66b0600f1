#pragma once
// A geometry group decides where a drawable's vertices live. Every drawable the renderer packs (a
// geometry's data, each skin partition of a skinned geometry, a screen texture, a screen polygon)
// belongs to one group, which gives it a GeometryBufferRecord and hands out the vertex-buffer
// chips of its streams. Groups are used under the renderer's geometry lock or on the render
// thread alone; only the drawable count changes with interlocked operations.
#include "engine/main/skinning/NiSkinPartition.h"
#include "platform/d3d9/D3D9.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>

class GeometryBufferRecord;
class NiGeometryData;
class NiScreenPolygon;
class NiScreenTexture;
class NiSkinInstance;
class NiVBChip;

class NiGeometryGroup
{
public:
    NiGeometryGroup(const NiGeometryGroup&) = delete;
    NiGeometryGroup& operator=(const NiGeometryGroup&) = delete;

    // The operations in slot order.
    // Releases every buffer the group holds (called when it has become empty).
    virtual void ReleaseBuffers() = 0;
    // Adding gives a drawable without a record a new one, stored in the drawable; a drawable that
    // has one already is left as it is.
    virtual void AttachScreenTexture(NiScreenTexture* texture, std::uint32_t flags);
    virtual void AttachScreenPolygon(NiScreenPolygon* polygon, std::uint32_t flags);
    // With a partition the record goes to the partition, else to the data.
    virtual void AttachGeometry(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                std::uint32_t flags);
    // Removing deletes the drawable's record when this group holds it, and clears the drawable's
    // pointer; a drawable of another group, or without a record, is left alone.
    virtual void DetachScreenTexture(NiScreenTexture* texture);
    virtual void DetachScreenPolygon(NiScreenPolygon* polygon);
    virtual void DetachPartition(NiSkinPartition::Partition* partition);
    virtual void DetachGeometry(NiGeometryData* data);
    // A chip for the stream (stride x vertex count bytes), or null.
    virtual NiVBChip* HandOutChip(GeometryBufferRecord* record, std::uint32_t stream) = 0;
    // The stream's chip back to the group; the record's pointer becomes null.
    virtual void TakeBackChip(GeometryBufferRecord* record, std::uint32_t stream) = 0;
    virtual bool IsStreaming() const { return false; }
    virtual ~NiGeometryGroup();

    // Counts the record in and makes this group its owner.
    void CountRecordIn(GeometryBufferRecord* record);
    // Counts the record out, clears its owner, takes back every stream's chip and releases its
    // index buffer.
    void CountRecordOut(GeometryBufferRecord* record);
    std::uint32_t GetRecordCount() const { return m_uiRecordCount.load(std::memory_order_relaxed); }
    // Before the group goes: every record still counted in gives back its chips, index buffer
    // and declaration and is left without a group, so the drawables that hold it never reach a
    // deleted group (their next renderer deletes such records and makes new ones).
    void DisownRecords();
    std::uint32_t GetFlags() const { return m_uiFlags; }
    // Holds one reference on the device; null lets go of it.
    void SetDevice(IDirect3DDevice9* device);
    IDirect3DDevice9* GetDevice() const { return m_pkDevice; }

protected:
    explicit NiGeometryGroup(std::uint32_t flags);
    // The format word of a new record: the caller's flags (bits 0-22) and the group's flags.
    std::uint32_t FormatWord(std::uint32_t flags) const;
    // Counts the record out, releases and deletes it.
    virtual void RemoveRecord(GeometryBufferRecord* record);

    std::atomic<std::uint32_t> m_uiRecordCount{0};
    std::mutex m_kRecordsLock;
    std::unordered_set<GeometryBufferRecord*> m_kRecords;
    std::uint32_t m_uiFlags;
    IDirect3DDevice9* m_pkDevice = nullptr;
};
