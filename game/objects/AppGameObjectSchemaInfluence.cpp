// Steps 34 to 36 of the variable schema: the influence area snapped to the terrain's cells, the
// influence angle, and the name the player sees.
#include "game/objects/AppGameObjectSchema.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace appschema
{
namespace
{
// The width of a terrain cell in whole units; 0 without a terrain (objects made in the menus).
std::int32_t TerrainCellWidth()
{
    if (!SingletonExists<TerrainImpl>())
    {
        return 0;
    }
    const TerrainImpl* terrain = TERRAIN();
    // A terrain that was reset or refused keeps its last cell size but has no cells.
    if (terrain->GetNumGridPoints() < 2)
    {
        return 0;
    }
    const float width = terrain->GetCellSize();
    if (!(width >= 1.0f) || width > static_cast<float>(std::numeric_limits<std::int32_t>::max() / 2))
    {
        return 0;
    }
    return static_cast<std::int32_t>(width);
}

void RegisterInfluence(Registrar& r)
{
    GameObject& object = r.object;
    float radius = *object.FloatAt(MAXINFLUENCERADIUS);
    if (object.HasFloat(DEFAULTINFLUENCERADIUS))
    {
        radius = std::min(*object.FloatAt(DEFAULTINFLUENCERADIUS), radius);
    }
    r.Float(INFLUENCERADIUS, SnapInfluenceRadius(radius, TerrainCellWidth()));
    if (object.HasVec3(MAXINFLUENCEOFFSET))
    {
        r.Vec3(INFLUENCEOFFSET);
    }
    if (object.HasString(KIND) && *object.StringAt(KIND) == "staffhome")
    {
        const float side = 2.0f * *object.FloatAt(INFLUENCERADIUS);
        r.Float(INFLUENCERECTWIDTH, side);
        r.Float(INFLUENCERECTHEIGHT, side);
    }
}

// The text of the object's name in the text folder of its data folder, else the name itself.
std::wstring ShownName(const GameObject& object)
{
    if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        if (language->SelectFolder(object.GetFolder()))
        {
            const std::wstring& text = language->FindText(object.GetName()).textual;
            if (!text.empty())
            {
                return text;
            }
        }
    }
    return object.GetName();
}
} // namespace

float SnapInfluenceRadius(float radius, std::int32_t cellWidth)
{
    // A radius beyond the integers cannot be snapped either.
    if (cellWidth <= 0 || !(std::fabs(radius) < 2.0e9f))
    {
        return radius;
    }
    const std::int64_t whole = static_cast<std::int32_t>(radius);
    const std::int64_t width = cellWidth;
    return static_cast<float>((whole / width) * width + width / 2);
}

void RegisterInfluenceAndNameSteps(Registrar& r)
{
    if (r.HasFloat(MAXINFLUENCERADIUS)) // 34
    {
        RegisterInfluence(r);
    }
    if (r.HasFloat(MAXINFLUENCEANGLE)) // 35
    {
        r.Float(INFLUENCEANGLE, *r.object.FloatAt(MAXINFLUENCEANGLE));
    }
    r.WString(OBJECTNAME, ShownName(r.object)); // 36
    r.Bool(OBJECTNAMEUSERDEFINED);
    r.ULong(KEYREGISTRY()->GetKeyId("objecticon"));
}
} // namespace appschema
