/*
 * Lists the overlay classes that scene files can name, for the main library to register and
 * unregister.
 */
#include "engine/main/NiBltSource.h"
#include "engine/main/NiMainLibrary.h"
#include "engine/main/NiScreenElements.h"
#include "engine/main/NiScreenGeometry.h"

namespace
{
const MainClassEntry ScreenOverlayClasses[] = {
    {"NiBltSource", &NiBltSource::CreateObject},
    {"NiScreenGeometry", &NiScreenGeometry::CreateObject},
    {"NiScreenGeometryData", &NiScreenGeometryData::CreateObject},
    {"NiScreenPolygon", &NiScreenPolygon::CreateObject},
    {"NiScreenTexture", &NiScreenTexture::CreateObject},
};
} // namespace

// The table points at static storage, so it stays valid after the call and must not be freed.
MainClassTable GetScreenOverlayClassTable()
{
    return {ScreenOverlayClasses, static_cast<std::uint32_t>(std::size(ScreenOverlayClasses))};
}
