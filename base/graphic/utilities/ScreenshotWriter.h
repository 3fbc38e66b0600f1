#pragma once
// Writes screenshots: a surface saved under a name in the configured file format (the extension is
// added here), at once or on a thread of its own after a copy of the picture. One background save
// runs at a time; the graphic system drops a picture while the writer is busy.
#include "platform/d3d9/D3D9.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class ScreenshotWriter
{
public:
    ScreenshotWriter() = default;
    virtual ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // A background save is still running.
    virtual bool IsBusy() const { return m_busy.load(); }
    // Saves the surface as name + "." + format now; false with the reason logged (an unwritable
    // folder, a format it does not know, a surface it cannot read). `parameter` is the caller's
    // word for the writer, which the file formats here do not use.
    virtual bool Save(IDirect3DSurface9* surface, const std::wstring& name, std::uint32_t parameter);
    // Copies the picture into memory of its own and saves it on a thread; false (nothing started)
    // while busy or when the copy fails.
    virtual bool SaveInBackground(IDirect3DSurface9* surface, const std::wstring& name);
    // Waits for the background save, if any.
    void Wait();
    // It holds no device objects of its own between pictures: true.
    bool ResetDeviceObjects(bool release)
    {
        m_released = release;
        return true;
    }
    bool IsReleased() const { return m_released; }
    // The extension of the configured format with its dot; empty for a format it does not know.
    std::wstring GetExtension() const;

    // "bmp", "jpg", "tga", "png" or "dds".
    std::wstring format = L"bmp";

private:
    bool m_released = false;
    std::atomic<bool> m_busy{false};
    std::thread m_thread;
};

ScreenshotWriter* SCREENSHOTWRITER();
