/*
 * Derives an object's current graphic variables from its per-state lists. The morph state selects
 * one index, and that index picks the cast, textures, half sizes, scales and fur values from
 * parallel lists. When the dimension changes, view distances are computed from its volume and the
 * factors in "distance.ini", which is found through the path index and cached. The hook entry,
 * SetUpGraphicVariables, does nothing until UseGraphicVariables has supplied that index.
 */
#include "base/data/GraphicVariables.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataHooks.h"
#include "base/data/IniFile.h"
#include "base/utils/FastLength.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Borrowed, not owned: the index must outlive its use here, or be replaced by null first.
const FolderFileIndex* g_pathIndex = nullptr;

// "distance.ini", read once and again only when its path changes or the last read failed.
struct DistanceFactors
{
    std::wstring path;
    bool loaded = false;
    // With the default of 2 the exponent in InitGraphicVariables is 1 - 2/2 = 0, so the volume has
    // no influence and the factors act as plain distances.
    float scale = 2.0f;
    float nearFactor = 0.0f;
    float farFactor = 0.0f;
    float hideFactor = 0.0f;
    float shadowFactor = 0.0f;
};

DistanceFactors& Distances()
{
    static DistanceFactors factors;
    return factors;
}

// GetValue names no key, so GetValueCount has to come first to select it. Text that is no number
// reads as 0.
float ReadFactor(IniFile& ini, const char* key, float fallback)
{
    if (ini.GetValueCount(key) == 0)
    {
        // A missing factor keeps the default, so a partial file still gives sane distances.
        return fallback;
    }
    return std::strtof(ini.GetValue(0).c_str(), nullptr);
}

const DistanceFactors* LoadDistances()
{
    std::wstring folder;
    g_pathIndex->FindFolderOfFile(folder, L"distance.ini");
    // The index keeps its folders as listed: relative ones lie below its base.
    const bool absolute =
        (!folder.empty() && (folder[0] == L'\\' || folder[0] == L'/')) || (folder.size() > 1 && folder[1] == L':');
    // A folder such as "C:\x" or "\x" is used as it stands, while "x" becomes the base followed by
    // "\x".
    const std::wstring path = (absolute ? folder : g_pathIndex->GetBase() + L"\\" + folder) + L"\\distance.ini";
    DistanceFactors& factors = Distances();
    if (factors.loaded && factors.path == path)
    {
        return &factors;
    }
    // Resetting first clears the loaded flag, so if Open fails, the next call tries again instead
    // of using old factors.
    factors = DistanceFactors{};
    factors.path = path;
    IniFile ini(false);
    if (!ini.Open(path, false, false, false))
    {
        return nullptr;
    }
    factors.scale = ReadFactor(ini, "distancescalefactor", 2.0f);
    factors.nearFactor = ReadFactor(ini, "neardistancefactor", 0.0f);
    factors.farFactor = ReadFactor(ini, "fardistancefactor", 0.0f);
    factors.hideFactor = ReadFactor(ini, "hidedistancefactor", 0.0f);
    factors.shadowFactor = ReadFactor(ini, "shadowculldistfactor", 0.0f);
    factors.loaded = true;
    return &factors;
}

// Writes to the variable if the object has it and otherwise creates it; creation needs the name,
// which the registry supplies for the key.
template <VariableMap M> void Assign(GameObject& object, KeyId key, const VariableValue<M>& value)
{
    if (object.HasVariable<M>(key))
    {
        *object.VariableAt<M>(key) = value;
    }
    else
    {
        object.AddVariable<M>(KEYREGISTRY()->GetKeyName(key).c_str(), value);
    }
}

// Gives null for a missing list as well as for an index past its end, so callers can keep their
// present value in both cases. The pointer leads into the object's own list and is valid only
// until that list changes.
template <VariableMap M>
const typename VariableValue<M>::value_type* ListElement(GameObject& object, KeyId key, std::size_t index)
{
    if (!object.HasVariable<M>(key))
    {
        return nullptr;
    }
    const auto& list = *object.VariableAt<M>(key);
    return index < list.size() ? &list[index] : nullptr;
}

// Registers the texture variables when missing, puts the texture into the list and lets the
// graphic system refresh the index.
void UseTexture(GameObject& object, const std::string& texture)
{
    Assign<VariableMap::String>(object, DEFAULTTEXTURE, texture);
    if (!object.HasLong(TEXTUREINDEX))
    {
        object.AddLong("textureindex", -1);
    }
    if (!object.HasStringList(TEXTURELIST))
    {
        object.AddStringList("texturelist", std::vector<std::string>());
    }
    std::vector<std::string>& list = *object.StringListAt(TEXTURELIST);
    // A texture is appended only once, so repeated set-ups do not lengthen the list.
    if (std::find(list.begin(), list.end(), texture) == list.end())
    {
        list.push_back(texture);
    }
    // Comes last because the default texture, the index variable and the list must all be in
    // place.
    RefreshTextureIndex(object);
}

float FloatOr(GameObject& object, KeyId key, float fallback)
{
    return object.HasFloat(key) ? *object.FloatAt(key) : fallback;
}
} // namespace

void UseGraphicVariables(const FolderFileIndex* pathIndex)
{
    g_pathIndex = pathIndex;
}

const FolderFileIndex* GraphicVariablesIndex()
{
    return g_pathIndex;
}

// Without a path index the object is left untouched.
bool SetUpGraphicVariables(GameObject& object)
{
    return g_pathIndex && InitGraphicVariables(object);
}

void UpdateBoundingCenter(GameObject& object)
{
    const Vec3f translation = object.HasVec3(TRANSLATION) ? *object.Vec3At(TRANSLATION) : Vec3f();
    const Vec3f dimension = object.HasVec3(DIMENSION) ? *object.Vec3At(DIMENSION) : Vec3f();
    // The dimension holds half sizes, so adding its z lifts the centre by half the height:
    // translation z 2 and a height of 4 give 2 + 2 = 4. The translation thus marks the middle of
    // the object's base.
    object.boundingCentre = Vec3f(translation.x, translation.y, translation.z + dimension.z);
}

void UpdateBoundingSphere(GameObject& object)
{
    const Vec3f dimension = object.HasVec3(DIMENSION) ? *object.Vec3At(DIMENSION) : Vec3f();
    // The length of the half sizes is half the box's diagonal, so the sphere reaches the corners:
    // (3, 4, 0) gives about 5.
    object.boundingRadius = FastLength(dimension);
    UpdateBoundingCenter(object);
}

// Returns true only if a path index is set and the cast or the dimension changed. The order
// matters: the index comes before every list access, the cast before the texture name built from
// it, and the dimension before the distances and the bounding sphere.
bool InitGraphicVariables(GameObject& object)
{
    using M = VariableMap;
    const std::string morph = object.HasString(MORPHSTATE) ? *object.StringAt(MORPHSTATE) : std::string();
    const float morphScale = FloatOr(object, MORPHSCALE, 1.0f);
    const float morphTimeScale = FloatOr(object, MORPHTIMESCALE, 1.0f);

    std::size_t index = 0;
    if (object.HasStringList(GRAPHICARRAY))
    {
        const std::vector<std::string>& states = *object.StringListAt(GRAPHICARRAY);
        for (std::size_t i = 0; i < states.size(); ++i)
        {
            // The last matching state wins, and without a match the index stays 0. For states "a",
            // "b" and morph state "b" it becomes 1.
            index = states[i] == morph ? i : index;
        }
    }

    bool changed = false;
    if (const std::string* cast = ListElement<M::StringList>(object, GRAPHICCAST, index))
    {
        // Comparing first makes the result report a real change and not just a repeated set-up.
        if (!object.HasString(CAST) || *object.StringAt(CAST) != *cast)
        {
            Assign<M::String>(object, CAST, *cast);
            changed = true;
        }
    }
    if (const std::string* node = ListElement<M::StringList>(object, SOURCENODENAMEARRAY, index))
    {
        Assign<M::String>(object, SOURCENODENAME, *node);
    }
    if (const std::string* normalMap = ListElement<M::StringList>(object, NORMALMAPARRAY, index))
    {
        Assign<M::String>(object, NORMALMAP, *normalMap);
    }
    if (object.HasStringList(DEFAULTTEXTUREARRAY))
    {
        const std::string* texture = ListElement<M::StringList>(object, DEFAULTTEXTUREARRAY, index);
        // The variable must exist before the next statement, which reads it when the list has no
        // entry for this index.
        if (!object.HasString(DEFAULTTEXTURE))
        {
            object.AddString("defaulttexture", std::string());
        }
        UseTexture(object, texture ? *texture : *object.StringAt(DEFAULTTEXTURE));
    }

    Vec3f size;
    if (object.HasVec3ByName("size"))
    {
        // "size" is a full extent, and the dimension keeps half of it. The lists below replace
        // single axes and, unlike "size", are multiplied by the morph scale: scale 2 and entry 3
        // give 2 * 0.5 * 3 = 3.
        size = *object.Vec3AtByName("size") * 0.5f;
    }
    if (const float* x = ListElement<M::FloatList>(object, GRAPHICSIZEX, index))
    {
        size.x = morphScale * 0.5f * *x;
    }
    if (const float* y = ListElement<M::FloatList>(object, GRAPHICSIZEY, index))
    {
        size.y = morphScale * 0.5f * *y;
    }
    if (const float* z = ListElement<M::FloatList>(object, GRAPHICSIZEZ, index))
    {
        size.z = morphScale * 0.5f * *z;
    }
    // Distances are worked out only for a new dimension, so repeating the set-up of an unchanged
    // object skips the file and the scaling.
    if (!object.HasVec3(DIMENSION) || !(*object.Vec3At(DIMENSION) == size))
    {
        Assign<M::Vec3>(object, DIMENSION, size);
        changed = true;
        if (!g_pathIndex)
        {
            // Without an index there is no way to find the factors; the set-up ends with the cast,
            // textures and dimension already written.
            return false;
        }
        if (const DistanceFactors* factors = LoadDistances())
        {
            const double volume = static_cast<double>(size.x) * size.y * size.z;
            const double exponent = 1.0 - 2.0 / static_cast<double>(factors->scale);
            // With half sizes 2, 2, 4 and a scale of 4, the volume is 16, the exponent 1 - 2/4 =
            // 0.5 and the base 4; a near factor of 10 then gives a distance of 40.
            const double base = std::pow(volume, exponent);
            // An object with its own distance variable skips the computed value; the variable is
            // copied to the field further down.
            if (!object.HasFloat(NEARDISTANCE))
            {
                object.nearDistance = static_cast<float>(factors->nearFactor * base);
            }
            if (!object.HasFloat(FARDISTANCE))
            {
                object.farDistance = static_cast<float>(factors->farFactor * base);
            }
            if (!object.HasFloat(HIDEDISTANCE))
            {
                object.hideDistance = static_cast<float>(factors->hideFactor * base);
            }
            if (object.HasFloat(SHADOWCULLDISTANCE))
            {
                float& shadow = *object.FloatAt(SHADOWCULLDISTANCE);
                // Here the object's own value serves as the factor and is overwritten with the
                // product, so this must stay inside the test for a changed dimension, or each
                // set-up would scale it again.
                shadow = static_cast<float>(shadow * base);
                object.shadowCullDistance = shadow;
            }
            else
            {
                object.shadowCullDistance = static_cast<float>(factors->shadowFactor * base);
            }
        }
    }

    if (object.HasFloat(SHOWDISTANCE))
    {
        object.showDistance = *object.FloatAt(SHOWDISTANCE);
        object.visibilityMode = object.showDistance == 0.0f ? 2 : 1;
    }
    // Variables on the object take precedence over the fields; where one is missing, the field
    // keeps its value.
    object.nearDistance = FloatOr(object, NEARDISTANCE, object.nearDistance);
    object.farDistance = FloatOr(object, FARDISTANCE, object.farDistance);
    object.hideDistance = FloatOr(object, HIDEDISTANCE, object.hideDistance);
    object.shadowCullDistance = FloatOr(object, SHADOWCULLDISTANCE, object.shadowCullDistance);
    // Far is limited before near, so that near <= far <= hide holds afterwards: near 50, far 80,
    // hide 40 become 40, 40, 40.
    object.farDistance = std::min(object.farDistance, object.hideDistance);
    object.nearDistance = std::min(object.nearDistance, object.farDistance);

    const float* graphicScale = ListElement<M::FloatList>(object, GRAPHICSCALE, index);
    // Computed afresh from the morph scale each time, never from the old SCALE, so repeated
    // set-ups do not build up. A missing list entry counts as 1.
    Assign<M::Float>(object, SCALE, morphScale * (graphicScale ? *graphicScale : 1.0f));
    const float* graphicTimeScale = ListElement<M::FloatList>(object, GRAPHICTIMESCALE, index);
    Assign<M::Float>(object, TIMESCALE, morphTimeScale * (graphicTimeScale ? *graphicTimeScale : 1.0f));
    if (const float* fur = ListElement<M::FloatList>(object, GRAPHICFURLENGTH, index))
    {
        Assign<M::Float>(object, FURLENGTH, *fur);
    }
    if (const float* brightness = ListElement<M::FloatList>(object, GRAPHICFURBRIGHTNESS, index))
    {
        Assign<M::Float>(object, FURBRIGHTNESS, *brightness);
    }

    // A page count list takes precedence over a texture list, and either one replaces the default
    // texture chosen earlier.
    if (object.HasLongList(GRAPHICTEXPAGECOUNT))
    {
        if (const std::int32_t* pages = ListElement<M::LongList>(object, GRAPHICTEXPAGECOUNT, index))
        {
            const std::string cast = object.HasString(CAST) ? *object.StringAt(CAST) : std::string();
            // A count of 4 gives 3 as the argument for RandomInt. Zero and negative counts give 0,
            // which keeps the unsigned value from wrapping round to a huge one.
            const std::uint32_t upper = *pages > 0 ? static_cast<std::uint32_t>(*pages - 1) : 0;
            UseTexture(object, cast + std::to_string(MTRAND()->RandomInt(upper)));
        }
    }
    else if (object.HasStringList(GRAPHICTEXTURE))
    {
        // If the list is too short for this index, the object keeps its present default texture,
        // which is created empty when missing.
        const std::string* texture = ListElement<M::StringList>(object, GRAPHICTEXTURE, index);
        if (!object.HasString(DEFAULTTEXTURE))
        {
            object.AddString("defaulttexture", std::string());
        }
        UseTexture(object, texture ? *texture : *object.StringAt(DEFAULTTEXTURE));
    }
    // Runs after the dimension is final, since both the radius and the centre are taken from it.
    UpdateBoundingSphere(object);
    return g_pathIndex && changed;
}
