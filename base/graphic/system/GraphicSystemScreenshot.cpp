// Screenshots of the back buffer, taken on the render thread after the scene or after the
// interface, as the screenshot handler asked.
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ScreenshotName.h"
#include "base/graphic/utilities/ScreenshotWriter.h"
#include "base/guidx/TextureFunctions.h"
#include "base/utils/PathHelpers.h"
#include "platform/d3d9/D3D9.h"

namespace
{
// Copies the device's back buffer into a caller's texture, writes it to a file through the
// environment's screenshot writer, or does both in one call. The surface is held from its fetch to
// the release at the end, and the copy comes before the save.
constexpr DWORD kMonoBackBuffer = 0;
} // namespace

void GraphicSystemImpl::TakeScreenshot(const std::wstring& folder, const std::wstring& name,
                                       IDirect3DTexture9* copyTarget, bool copyOnly, bool synchronous,
                                       std::uint32_t writerParameter)
{
    ScreenshotWriter* writer = GetEnvironment().GetScreenshotWriter();
    // A busy writer ends the call even when only a copy was asked for; a missing one does not,
    // since the copy needs just the device.
    if ((writer && writer->IsBusy()) || !device)
    {
        return;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, kMonoBackBuffer, &backBuffer)) || !backBuffer)
    {
        return;
    }
    if (copyTarget)
    {
        CopySurface(copyTarget, SurfaceCopyKind(SurfaceSide::Texture, SurfaceSide::Surface), backBuffer);
    }
    if (!copyOnly && writer)
    {
        SYSTEMTIME now;
        GetLocalTime(&now);
        const std::wstring fileName =
            ScreenshotFileName(folder, name, now, GetBaseFolder(kBaseFolderScreenshots, true));
        // writerParameter reaches the synchronous save alone.
        if (synchronous)
        {
            GetEnvironment().SetCursor(CursorSystemImpl::kWaitCursor);
            writer->Save(backBuffer, fileName, writerParameter);
            GetEnvironment().SetCursor(CursorSystemImpl::kStandardCursor);
        }
        else
        {
            writer->SaveInBackground(backBuffer, fileName);
        }
    }
    // GetBackBuffer took a reference, and a back buffer still referenced makes a device reset
    // fail.
    backBuffer->Release();
}
