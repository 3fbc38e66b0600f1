#pragma once
// An image as the scene hands it to the renderer. The texture holds no device state of its own:
// the renderer hangs its data on it, and every live texture stands in one process-wide list so
// that the renderer can drop all its data at once.
#include "engine/main/core/NiObjectNET.h"
#include "engine/main/render/TexturePrefs.h"

#include <cstdint>

class NiTexture : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD

public:
    enum LayoutPref : std::uint32_t
    {
        LPREF_PAL8 = 0,
        LPREF_16 = 1,
        LPREF_32 = 2,
        LPREF_COMPRESSED = 3,
        LPREF_BUMP = 4,
        LPREF_PAL4 = 5,
        LPREF_DEFAULT = 6
    };
    enum MipmapPref : std::uint32_t
    {
        MPREF_NO = 0,
        MPREF_YES = 1,
        MPREF_DEFAULT = 2
    };
    enum AlphaPref : std::uint32_t
    {
        APREF_NONE = 0,
        APREF_ONE_BIT = 1,
        APREF_SMOOTH = 2,
        APREF_DEFAULT = 3
    };

    using TexturePrefs = ::TexturePrefs;

    // What the renderer keeps for a texture; the texture owns and deletes it.
    class RendererData
    {
    public:
        RendererData(std::uint32_t width, std::uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}
        virtual ~RendererData() = default;
        std::uint32_t GetWidth() const { return m_uiWidth; }
        std::uint32_t GetHeight() const { return m_uiHeight; }

    protected:
        // Data that learn their size only once the device texture exists set it then.
        void SetSize(std::uint32_t width, std::uint32_t height)
        {
            m_uiWidth = width;
            m_uiHeight = height;
        }

    private:
        std::uint32_t m_uiWidth;
        std::uint32_t m_uiHeight;
    };

    ~NiTexture() override;

    const TexturePrefs& GetPrefs() const { return m_kPrefs; }
    void SetPrefs(const TexturePrefs& prefs) { m_kPrefs = prefs; }
    RendererData* GetRendererData() const { return m_pkRendererData; }
    // Takes ownership; any earlier data is deleted.
    void SetRendererData(RendererData* data);

    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;

    void AddViewerStrings(NiViewerStringsArray& strings) const override;

    // Whether textures whose mipmap preference is MPREF_DEFAULT get mipmaps (on from the start).
    static bool GetMipmapByDefault();
    static void SetMipmapByDefault(bool mipmap);

    // The list of live textures; walk it under TextureListLock().
    static NiTexture* GetListHead();
    NiTexture* GetListNext() const { return m_pkNext; }

protected:
    NiTexture();
    bool SameTexturePart(const NiTexture* other) const;
    // Takes the texture out of the list of live textures; nothing when it is out already. Every
    // class's destructor calls it first, so that a search of the list under its lock never
    // meets a texture whose members are being destroyed.
    void LeaveTextureList();

    TexturePrefs m_kPrefs;

private:
    RendererData* m_pkRendererData = nullptr;
    template <class T> friend void LinkAtTail(T* item, T*& head, T*& tail);
    template <class T> friend void Unlink(T* item, T*& head, T*& tail);
    NiTexture* m_pkPrev = nullptr;
    NiTexture* m_pkNext = nullptr;
};

using NiTexturePtr = NiPointer<NiTexture>;
