// Saving a texture to an image file, for TextureFunctions.h.
#include "base/guidx/TextureFunctions.h"
#include "base/utils/LogFormat.h"
#include "platform/d3dx9/D3DX9Tex.h"

namespace
{
constexpr const wchar_t* kExtensions[] = {L".bmp", L".jpg", L".tga", L".png", L".dds", L".ppm", L".dib"};
constexpr std::int32_t kWritableFormats = 7;
} // namespace

const wchar_t* ImageFileExtension(std::int32_t format)
{
    return format >= 0 && format < kWritableFormats ? kExtensions[format] : L".uwn";
}

bool SaveTextureToFile(IDirect3DBaseTexture9* texture, std::int32_t format, const std::wstring& folder,
                       const std::wstring& name)
{
    const std::wstring path = (folder.empty() ? std::wstring() : folder + L"\\") + name + ImageFileExtension(format);
    // The writer has no encoder for the rest ("HDR", "PFM", unknown numbers): a ".uwn" file of
    // whatever it made of them would be no picture at all.
    if (format < 0 || format >= kWritableFormats)
    {
        LogConsoleFormat(LOGSOURCE(), L"SaveTextureToFile: image format # cannot be written (#)", format, path);
        return false;
    }
    if (!UsableDX9Renderer())
    {
        LogConsoleFormat(LOGSOURCE(), L"SaveTextureToFile: no Direct3D renderer that can draw now (#)", path);
        return false;
    }
    if (!texture)
    {
        LogConsoleFormat(LOGSOURCE(), L"SaveTextureToFile: no texture to save (#)", path);
        return false;
    }
    if (FAILED(D3DXSaveTextureToFileW(path.c_str(), static_cast<D3DXIMAGE_FILEFORMAT>(format), texture, nullptr)))
    {
        LogConsoleFormat(LOGSOURCE(), L"SaveTextureToFile: \"#\" could not be written", path);
        return false;
    }
    return true;
}
