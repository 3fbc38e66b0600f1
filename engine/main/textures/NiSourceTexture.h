#pragma once
// A texture that stands for an image file or for pixel data already in memory.
#include "engine/main/images/NiPixelData.h"
#include "engine/main/textures/NiTexture.h"

#include <optional>
#include <string>

class NiSourceTexture : public NiTexture
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiSourceTexture();
    ~NiSourceTexture() override;

    // Null when the renderer refuses the texture. No image is read here.
    static NiSourceTexture* CreateFromFile(const char* fileName, const TexturePrefs& prefs, bool directLoad = false);
    static NiSourceTexture* CreateFromPixelData(NiPixelData* pixels, const TexturePrefs& prefs);

    // The folder that platform file names get below their own folder; null clears it.
    static void SetPlatformSubdirectory(const char* name);
    static std::string MakePlatformFileName(const char* name);

    const char* GetFileName() const { return m_kFileName ? m_kFileName->c_str() : nullptr; }
    const char* GetPlatformFileName() const { return m_kPlatformFileName ? m_kPlatformFileName->c_str() : nullptr; }
    NiPixelData* GetSourcePixelData() const { return m_spPixelData; }
    bool GetStaticPixels() const { return m_bStaticPixels; }
    void SetStaticPixels(bool value) { m_bStaticPixels = value; }
    bool GetDirectLoad() const { return m_bDirectLoad; }

    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;

    // Reads the named file when there is no pixel data yet; the data stay null when it cannot
    // be read.
    virtual void LoadPixelDataFromFile();
    virtual void DestroyPixelData() { m_spPixelData = nullptr; }
    virtual bool CreateRendererData();

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void AfterLinkFixup(NiStream& stream) override;

protected:
    void SetFileNames(const char* fileName);

    std::optional<std::string> m_kFileName;
    std::optional<std::string> m_kPlatformFileName;
    NiPixelDataPtr m_spPixelData;
    bool m_bStaticPixels = true;
    bool m_bDirectLoad = false;
};

using NiSourceTexturePtr = NiPointer<NiSourceTexture>;

// The first live source texture other than the one to skip whose file name matches without regard
// to case; the texture palettes' global search.
NiObject* FindSourceTextureByName(const char* name, const NiObject* skip);
