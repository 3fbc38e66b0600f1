/*
 * Saves Direct3D surfaces as image files, either within the call or on a worker thread. Both ways
 * end in SaveAs, which looks the format name up in one table and logs what goes wrong. The
 * background way first copies the picture into system memory on the calling thread, so the worker
 * touches neither the caller's surface nor the format field. The atomic busy flag and the thread
 * handle are the state that ties a background save to the next one and to the destructor.
 */
#include "base/graphic/utilities/ScreenshotWriter.h"

#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "platform/d3dx9/D3DX9Tex.h"

namespace
{
struct FileFormat
{
    const wchar_t* name;
    D3DXIMAGE_FILEFORMAT format;
};
constexpr FileFormat kFormats[] = {
    {L"bmp", D3DXIFF_BMP}, {L"jpg", D3DXIFF_JPG}, {L"tga", D3DXIFF_TGA}, {L"png", D3DXIFF_PNG}, {L"dds", D3DXIFF_DDS}};

const FileFormat* FindFormat(const std::wstring& name)
{
    for (const FileFormat& format : kFormats)
    {
        if (name == format.name)
        {
            return &format;
        }
    }
    return nullptr;
}

bool SaveAs(IDirect3DSurface9* surface, const std::wstring& name, const std::wstring& formatName)
{
    const FileFormat* format = FindFormat(formatName);
    if (!format)
    {
        LogConsoleFormat(LOGSOURCE(), L"ScreenshotWriter: unknown file format #, # not saved", formatName, name);
        return false;
    }
    const std::wstring path = name + L"." + format->name;
    if (FAILED(D3DXSaveSurfaceToFileW(path.c_str(), format->format, surface, nullptr, nullptr)))
    {
        LogConsoleFormat(LOGSOURCE(), L"ScreenshotWriter: # could not be saved", path);
        return false;
    }
    return true;
}
} // namespace

ScreenshotWriter* SCREENSHOTWRITER()
{
    return AccessSingleton<ScreenshotWriter>();
}

ScreenshotWriter::~ScreenshotWriter()
{
    // The worker clears m_busy through this object, and destroying a joinable std::thread ends the
    // program, so the join comes first.
    Wait();
    ReleaseSingleton(this);
}

std::wstring ScreenshotWriter::GetExtension() const
{
    const FileFormat* found = FindFormat(format);
    return found ? std::wstring(L".") + found->name : std::wstring();
}

bool ScreenshotWriter::Save(IDirect3DSurface9* surface, const std::wstring& name, std::uint32_t /*parameter*/)
{
    return surface && SaveAs(surface, name, format);
}

bool ScreenshotWriter::SaveInBackground(IDirect3DSurface9* surface, const std::wstring& name)
{
    if (!surface || IsBusy())
    {
        return false;
    }
    // A finished worker stays joinable until joined, and assigning over a joinable std::thread
    // would end the program.
    Wait();
    IDirect3DDevice9* device = nullptr;
    D3DSURFACE_DESC desc{};
    if (FAILED(surface->GetDevice(&device)) || !device || FAILED(surface->GetDesc(&desc)))
    {
        return false;
    }
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory target of the same size and format as the source.
    const bool copied = SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
                        copy && SUCCEEDED(device->GetRenderTargetData(surface, copy));
    // GetDevice added a reference, which is given back on success and failure alike.
    device->Release();
    if (!copied)
    {
        LogConsoleFormat(LOGSOURCE(), L"ScreenshotWriter: the picture for # could not be copied", name);
        if (copy)
        {
            copy->Release();
        }
        return false;
    }
    // Set before the thread starts; set afterwards, it could overwrite the worker's false and
    // leave the writer busy for good.
    m_busy = true;
    m_thread = std::thread(
        [this, copy, name, formatName = format]()
        {
            SaveAs(copy, name, formatName);
            copy->Release();
            m_busy = false;
        });
    return true;
}

void ScreenshotWriter::Wait()
{
    if (m_thread.joinable())
    {
        m_thread.join();
    }
}
