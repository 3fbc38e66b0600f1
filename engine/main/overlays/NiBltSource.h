#pragma once
// The source image of a renderer blit: a file name or pixel data. Every blit source stands in one
// process-wide list so that the renderer can drop all its data at once.
#include "engine/main/core/NiObject.h"
#include "engine/main/images/NiPixelData.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

class NiBltSource : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // What the renderer keeps for a blit source; the blit source owns and deletes it.
    class RendererData
    {
    public:
        virtual ~RendererData() = default;
        virtual std::uint32_t GetWidth() const = 0;
        virtual std::uint32_t GetHeight() const = 0;
    };

    static NiObject* CreateObject();
    NiBltSource();
    ~NiBltSource() override;

    const char* GetFileName() const { return m_kFileName ? m_kFileName->c_str() : nullptr; }
    // The name as found on disk.
    const char* GetPlatformFileName() const { return m_kPlatformFileName ? m_kPlatformFileName->c_str() : nullptr; }
    // Sets both names; the platform name gets the platform subdirectory of the textures.
    void SetFileName(const char* name);
    NiPixelData* GetPixelData() const { return m_spPixelData; }
    void SetPixelData(NiPixelData* pixels) { m_spPixelData = pixels; }
    RendererData* GetRendererData() const { return m_pkRendererData; }
    // Takes ownership; any earlier data is deleted.
    void SetRendererData(RendererData* data);

    // The renderer data's size, else the pixel data's level 0, else 0.
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;

    // The list of live blit sources; walk it under ListLock().
    static NiBltSource* GetListHead();
    NiBltSource* GetListNext() const { return m_pkNext; }
    static std::recursive_mutex& ListLock();

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::optional<std::string> m_kFileName;
    std::optional<std::string> m_kPlatformFileName;
    NiPixelDataPtr m_spPixelData;
    RendererData* m_pkRendererData = nullptr;
    template <class T> friend void LinkAtTail(T* item, T*& head, T*& tail);
    template <class T> friend void Unlink(T* item, T*& head, T*& tail);
    NiBltSource* m_pkPrev = nullptr;
    NiBltSource* m_pkNext = nullptr;
};

using NiBltSourcePtr = NiPointer<NiBltSource>;
