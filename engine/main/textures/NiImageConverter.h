#pragma once
// The engine's one entry point for reading image files into pixel data and converting pixel data
// between formats. One converter is current in the process; the plain one installed at engine
// start-up reads only images stored in scene files and copies pixel data whose format already
// matches.
#include "engine/main/core/NiRefObject.h"
#include "engine/main/images/NiNIFImageReader.h"
#include "engine/main/images/NiPixelData.h"

#include <cstdint>
#include <mutex>
#include <string>

class NiImageConverter : public NiRefObject
{
public:
    NiImageConverter();
    // Clears the platform subdirectory of texture file names, whichever converter goes.
    ~NiImageConverter() override;

    static NiImageConverter* GetImageConverter();
    // The old converter is released.
    static void SetImageConverter(NiImageConverter* converter);
    static void CreateDefault();
    static void ReleaseDefault();

    virtual bool ReadImageFileInfo(const char* fileName, PixelFormat& format, bool& mipmapped, std::uint32_t& width,
                                   std::uint32_t& height);
    // Null (with a logged reason) when no reader takes the file or it cannot be read.
    virtual NiPixelDataPtr LoadImageFile(const char* fileName, NiPixelData* reuse);
    virtual bool CanConvertPixelData(const PixelFormat& source, const PixelFormat& destination) const;
    virtual NiPixelDataPtr ConvertPixelData(NiPixelData& source, const PixelFormat& destination, NiPixelData* reuse,
                                            bool mipmap);

    // Why the last operation failed; empty after a success. The renderer and the background
    // scene loader may use one converter at once, so the text is kept under a lock.
    std::string GetLastError() const;

protected:
    // Logs the reason and keeps it for GetLastError; returns false so callers can return it.
    bool Fail(const std::string& reason);
    void ClearError();

    NiNIFImageReader m_kNIFReader;

private:
    mutable std::mutex m_kErrorLock;
    std::string m_kLastError;
};

using NiImageConverterPtr = NiPointer<NiImageConverter>;
