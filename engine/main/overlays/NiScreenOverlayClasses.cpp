/*
 * Gives the main library a constant table of class names and create functions, returned as a small
 * view over the static array.
 */
#include "engine/main/overlays/NiScreenOverlayClasses.h"

#include "engine/main/overlays/NiBltSource.h"
#include "engine/main/overlays/NiScreenGeometry.h"
#include "engine/main/scene/NiScreenElements.h"

#include <iterator>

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

MainClassTable GetScreenOverlayClassTable()
{
    // std::size ties the count to the array, 5 entries here, so a new row needs no second edit.
    return {ScreenOverlayClasses, static_cast<std::uint32_t>(std::size(ScreenOverlayClasses))};
}
