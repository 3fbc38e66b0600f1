#include "base/graphic/utilities/ScreenshotWriter.h"

#include "base/utils/Singleton.h"

ScreenshotWriter* SCREENSHOTWRITER()
{
    return AccessSingleton<ScreenshotWriter>();
}

ScreenshotWriter::~ScreenshotWriter()
{
    ReleaseSingleton(this);
}
