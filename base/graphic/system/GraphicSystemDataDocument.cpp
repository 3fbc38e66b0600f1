// The level's look in a game document. Reading goes by key, so the order of the leaves is free;
// the writer keeps one order so one park always gives the same document.
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/GraphicSystemData.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/PackedColour.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <cmath>
#include <string>

namespace
{
// Colours of the level's look are stored without their alpha, which reads back as 1.
NiColorA OpaqueColour(std::uint32_t packed)
{
    const NiColor colour = UnpackColorRGB(packed);
    return NiColorA(colour.r, colour.g, colour.b, 1.0f);
}

bool WriteExterior(XMLDocument& document, const CExteriorAreaImpl& exterior)
{
    XMLEnteredElement block(document, "extarea", false);
    std::string narrow;
    return block && document.SetString("pantex", ToNarrowString(narrow, exterior.m_panoramaTexture)) &&
           document.SetString("grtex", ToNarrowString(narrow, exterior.m_groundTexture)) &&
           document.SetString("sdname", ToNarrowString(narrow, exterior.m_skydomeScene)) &&
           document.SetString("sdfolder", ToNarrowString(narrow, exterior.m_skydomeFolder)) &&
           document.SetULong("sccol", PackColor(exterior.m_skyColor)) &&
           document.SetULong("skyhorizoncolor", PackColor(exterior.m_horizonColor)) &&
           document.SetULong("skyzenithcolor", PackColor(exterior.m_zenithColor));
}

void ReadExterior(XMLDocument& document, CExteriorAreaImpl& exterior)
{
    XMLEnteredElement block(document, "extarea", true);
    if (!block)
    {
        return;
    }
    std::string text;
    // The folders are not stored: the panorama's is the environment folder, the ground's the
    // ground folder.
    exterior.SetPanoramaTexture(document.GetString("pantex", text, true)
                                    ? StringToWString(text)
                                    : CExteriorAreaImpl::GetDefaultPanoramaTexture(),
                                L"");
    exterior.SetGroundTexture(document.GetString("grtex", text, true) ? StringToWString(text)
                                                                      : CExteriorAreaImpl::GetDefaultGroundTexture(),
                              L"");
    if (document.GetString("sdname", text, true))
    {
        const std::wstring name = StringToWString(text);
        const std::wstring folder = document.GetString("sdfolder", text, true) ? StringToWString(text) : L"";
        exterior.SetSkydomeTexture(name, folder);
    }
    std::uint32_t packed = 0;
    exterior.m_skyColor =
        document.GetULong("sccol", packed, true)
            ? OpaqueColour(packed)
            : NiColorA(exterior.m_defaultSkyColor.r, exterior.m_defaultSkyColor.g, exterior.m_defaultSkyColor.b, 1.0f);
    if (document.GetULong("skyhorizoncolor", packed, true))
    {
        exterior.m_horizonColor = OpaqueColour(packed);
    }
    if (document.GetULong("skyzenithcolor", packed, true))
    {
        exterior.m_zenithColor = OpaqueColour(packed);
    }
}

// The level's water height: the mirror water's plane keeps its normal and its point's x and y, the
// terrain takes it as its water level, and every ground tile is drawn again over the new water.
void ApplyWaterHeight(float height)
{
    if (SingletonExists<MirrorWater>())
    {
        MirrorWater* mirror = MIRRORWATER();
        const NiPoint3 normal(mirror->clipPlane[0], mirror->clipPlane[1], mirror->clipPlane[2]);
        mirror->SetWaterPlane(normal, NiPoint3(mirror->waterPoint.x, mirror->waterPoint.y, height));
    }
    SetTerrainWaterLevel(height);
    if (SingletonExists<GroundViewer>())
    {
        GROUNDVIEWER()->InvalidateAllTiles();
    }
}
} // namespace

bool GraphicSystemData::Save(XMLDocument& document) const
{
    bool ok = WriteExterior(document, *EXTERIORAREA()) &&
              document.SetULong("watercol", PackColor(current.waterColor)) &&
              document.SetFloat("waterhl", current.waterHeight);
    // Without the graphic system or the mirror water their switches are on, which is also what a
    // missing leaf reads as.
    if (ok && SingletonExists<GraphicSystemImpl>())
    {
        ok = document.SetBool("drawground", GRAPHICSYSTEM()->drawGround);
    }
    if (ok && SingletonExists<MirrorWater>())
    {
        ok = document.SetBool("mirrorenabled", MIRRORWATER()->levelMirrorEnabled);
    }
    return ok;
}

bool GraphicSystemData::Load(XMLDocument& document)
{
    ReadExterior(document, *EXTERIORAREA());
    std::uint32_t packed = 0;
    current.waterColor = document.GetULong("watercol", packed, true) ? OpaqueColour(packed) : current.defaultWaterColor;
    float height = current.defaultWaterHeight;
    if (!document.GetFloat("waterhl", height, true))
    {
        height = current.defaultWaterHeight;
    }
    else if (!std::isfinite(height))
    {
        // A water surface at no height would flood the whole park or none of it, by chance.
        LogConsoleFormat(LOGSOURCE(), L"The water height of the level is no number; # is taken",
                         current.defaultWaterHeight);
        height = current.defaultWaterHeight;
    }
    current.waterHeight = height;
    ApplyWaterHeight(height);
    bool value = true;
    if (!document.GetBool("drawground", value, true))
    {
        value = true;
    }
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->drawGround = value;
    }
    value = true;
    if (!document.GetBool("mirrorenabled", value, true))
    {
        value = true;
    }
    if (SingletonExists<MirrorWater>())
    {
        MIRRORWATER()->levelMirrorEnabled = value;
    }
    return true;
}
