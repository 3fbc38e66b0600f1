#pragma once
// A cube texture made of six face images, each named by a file or given as pixel data. The
// inherited file name is face 0's; the inherited pixel data is the face loaded last.
#include "engine/main/textures/NiSourceTexture.h"

class NiSourceCubeMap : public NiSourceTexture
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr std::uint32_t FaceCount = 6;

    static NiObject* CreateObject();
    NiSourceCubeMap() = default;
    ~NiSourceCubeMap() override;

    std::uint32_t GetCurrentFace() const { return m_uiCurrentFace; }
    // Faces beyond the sixth are ignored.
    void SetCurrentFace(std::uint32_t face);
    const char* GetFaceFileName(std::uint32_t face) const;
    const char* GetFacePlatformFileName(std::uint32_t face) const;
    void SetFaceFileName(std::uint32_t face, const char* name);
    NiPixelData* GetFacePixelData(std::uint32_t face) const;
    void SetFacePixelData(std::uint32_t face, NiPixelData* pixels);

    void LoadPixelDataFromFile() override;
    void DestroyPixelData() override;
    bool CreateRendererData() override;

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::uint32_t m_uiCurrentFace = 0;
    std::optional<std::string> m_kFaceNames[FaceCount];
    std::optional<std::string> m_kFacePlatformNames[FaceCount];
    NiPixelDataPtr m_kFacePixels[FaceCount];
};
