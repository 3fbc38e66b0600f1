/*
 * Sets the starting state of a new object from the values its type supplies: texture, morph state,
 * camera, skills, vendor items, upgrades and colours. Each step checks for the variables it reads,
 * then writes the result into the object's own variables; the pointer itself is not tested and
 * must not be null. Lists paired by index pass through InCompanion, which refuses an index the
 * shorter list lacks. ApplyInitialColours and ChooseDiffuseColour both write COLORFORTEXSET0, so
 * the later of the two decides it.
 */
#include "game/objects/AppGameObjectCreateSteps.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "game/objects/AppGameObjectCreateHelpers.h"
#include "game/objects/AppGameObjectHooks.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace
{
float FloatOr(const GameObjectPtr& object, KeyId key, float fallback)
{
    return object->HasFloat(key) ? *object->FloatAt(key) : fallback;
}

// A companion list indexed by its source list's index: the type data may give it fewer entries.
bool InCompanion(std::size_t index, std::size_t size, const char* list, const GameObjectPtr& object)
{
    // The caller must skip its write when this returns false, as the index would lie past the end
    // of the list.
    if (index < size)
    {
        return true;
    }
    LogDebugFormat(LOGSOURCE(), L"Invalid entry (#) in # of #", static_cast<std::uint64_t>(index), list,
                   object->GetName());
    return false;
}
} // namespace

namespace AppGameObjectCreation
{
void ChooseRandomTexture(const GameObjectPtr& object)
{
    if (!object->TestBool(RANDOMTEXTURE) || !object->HasStringList(TEXTURELIST) || !object->HasLong(TEXTUREINDEX))
    {
        return;
    }
    const std::size_t count = object->StringListAt(TEXTURELIST)->size();
    // The upper bound keeps every index within a signed 32-bit value, the type of TEXTUREINDEX.
    if (count == 0 || count > 0x7FFFFFFFu)
    {
        return;
    }
    const auto n = static_cast<std::uint32_t>(count);
    // RandomInt includes its bound. With 4 textures the draw gives 0 to 3 when there is a default
    // texture, and 0 to 4 less one, so -1 to 3, when there is none.
    if (object->HasString(DEFAULTTEXTURE))
    {
        // With a single texture there is nothing to draw, and TEXTUREINDEX keeps its value.
        if (n >= 2)
        {
            *object->LongAt(TEXTUREINDEX) = static_cast<std::int32_t>(MTRAND()->RandomInt(n - 1));
        }
        return;
    }
    // Without a default texture the type's own texture (-1) is one of the choices.
    *object->LongAt(TEXTUREINDEX) = static_cast<std::int32_t>(MTRAND()->RandomInt(n)) - 1;
}

void ChooseRandomMorphState(const GameObjectPtr& object)
{
    if (!object->TestBool(RANDOMMORPHSTATE) || !object->HasStringList(GRAPHICARRAY) || !object->HasString(MORPHSTATE))
    {
        return;
    }
    const std::vector<std::string>& states = *object->StringListAt(GRAPHICARRAY);
    if (states.empty() || states.size() > 0xFFFFFFFFu)
    {
        return;
    }
    // RandomInt(n) reaches n, which falls back to the first state: it comes twice as often.
    std::uint32_t index = MTRAND()->RandomInt(static_cast<std::uint32_t>(states.size()));
    // With 3 states the draw gives 0, 1, 2 or 3; the 3 lies past the end and becomes 0.
    if (index >= states.size())
    {
        index = 0;
    }
    *object->StringAt(MORPHSTATE) = states[index];
    if (InitGraphicVariables(*object))
    {
        GraphicSystemImpl* graphics = GRAPHICSYSTEM();
        // Only a graphic that is already registered is removed and added again, so that it is
        // built with the new state. An object not yet registered stays that way.
        if (graphics->HasObject(object))
        {
            graphics->RemoveObject(object->GetId());
            graphics->AddObject(object);
        }
    }
}

void SetUpCamera(const GameObjectPtr& camera)
{
    // The type gives degrees, while the camera works in radians: 45 becomes about 0.785. A missing
    // default counts as 0.
    const float pitch = FloatOr(camera, DEFAULTPITCH, 0.0f) * DegreeFactor();
    if (camera->HasFloat(PITCH))
    {
        *camera->FloatAt(PITCH) = pitch;
    }
    const float maxDistance = FloatOr(camera, MAXDISTANCE, 0.0f);
    if (camera->HasVec3(OFFSET))
    {
        // The camera sits behind its target by the greatest distance and is raised according to
        // the pitch. With distances 10 and 2, a pitch of -45 degrees and a view height of 1, x is
        // -10 and z is (10 - 2) * tan(45 degrees) + 1 = 9. The y component is left alone.
        Vec3f& offset = *camera->Vec3At(OFFSET);
        offset.x = -maxDistance;
        offset.z =
            (maxDistance - FloatOr(camera, MINDISTANCE, 0.0f)) * std::tan(-pitch) + FloatOr(camera, VIEWHEIGHT, 0.0f);
    }
    if (camera->HasVec3(HEADING))
    {
        camera->Vec3At(HEADING)->y = pitch;
    }
    // A zoom is copied only when both it and its default exist; otherwise it keeps its value.
    const std::pair<KeyId, KeyId> zooms[] = {
        {ZOOM, DEFAULTZOOM}, {ZOOMEGOVIEW, DEFAULTZOOMEGOVIEW}, {ZOOMGODVIEW, DEFAULTZOOMGODVIEW}};
    for (const auto& [zoom, fallback] : zooms)
    {
        if (camera->HasFloat(zoom) && camera->HasFloat(fallback))
        {
            *camera->FloatAt(zoom) = *camera->FloatAt(fallback);
        }
    }
    // The walking mode and the locks are saved with the park, so the type may not give them (its
    // typed keys are left out of saves): it starts them under their "default" keys. A loaded
    // camera is not set up here, it keeps what was saved.
    const std::pair<KeyId, const char*> modes[] = {
        {GRAVITYMODE, "defaultgravitymode"},     {LOCKZOOM, "defaultlockzoom"},
        {LOCKMOVE, "defaultlockmove"},           {LOCKTAKEOFF, "defaultlocktakeoff"},
        {LOCKTOUCHDOWN, "defaultlocktouchdown"}, {LOCKDIRECTION, "defaultlockdirection"}};
    for (const auto& [mode, start] : modes)
    {
        if (camera->HasBool(mode) && camera->HasBoolByName(start))
        {
            *camera->BoolAt(mode) = *camera->BoolAtByName(start);
        }
    }
}

void ApplyDefaultSkills(const GameObjectPtr& object)
{
    if (!object->HasStringList(DEFAULTSKILLLIST) || !object->HasStringList(SKILLLIST))
    {
        return;
    }
    const std::vector<std::string>& skills = *object->StringListAt(SKILLLIST);
    // Each default skill is searched for by name, and its index in SKILLLIST selects the entries
    // in the two companion lists. A default skill not found there is passed over without a log
    // entry.
    for (const std::string& skill : *object->StringListAt(DEFAULTSKILLLIST))
    {
        for (std::size_t i = 0; i < skills.size(); ++i)
        {
            if (skills[i] != skill)
            {
                continue;
            }
            if (object->HasBoolList(SKILLACTIVELIST))
            {
                std::vector<bool>& active = *object->BoolListAt(SKILLACTIVELIST);
                if (InCompanion(i, active.size(), "skillactivelist", object))
                {
                    active[i] = true;
                }
            }
            // Checked apart from the active list, so one companion being too short does not stop
            // the other from being set.
            if (object->HasFloatList(SKILLPROGRESSLIST))
            {
                std::vector<float>& progress = *object->FloatListAt(SKILLPROGRESSLIST);
                if (InCompanion(i, progress.size(), "skillprogresslist", object))
                {
                    progress[i] = 1.0f;
                }
            }
            // Only the first match counts if SKILLLIST names a skill twice.
            break;
        }
    }
}

void OpenProvidedItems(const GameObjectPtr& object)
{
    if (!object->TestBool(VENDOR) || !object->HasStringList(PROVIDEITEMLIST))
    {
        return;
    }
    const std::vector<std::string>& items = *object->StringListAt(PROVIDEITEMLIST);
    if (items.empty())
    {
        return;
    }
    // Either companion list may be missing; its pointer is then null and only the other list is
    // filled.
    std::vector<std::int32_t>* fees =
        object->HasLongList(PROVIDEITEMFEELIST) ? object->LongListAt(PROVIDEITEMFEELIST) : nullptr;
    std::vector<bool>* open =
        object->HasBoolList(PROVIDEITEMOPENLIST) ? object->BoolListAt(PROVIDEITEMOPENLIST) : nullptr;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        std::int32_t fee = 0;
        // An item that is not a known facility is logged, and its fee and open entries stay as
        // they were.
        if (!FindFacility(items[i], fee))
        {
            LogDebugFormat(LOGSOURCE(), L"Invalid entry (#) in provideitemlist of #", items[i], object->GetName());
            continue;
        }
        if (fees && InCompanion(i, fees->size(), "provideitemfeelist", object))
        {
            (*fees)[i] = fee;
        }
        if (open && InCompanion(i, open->size(), "provideitemopenlist", object))
        {
            (*open)[i] = false;
        }
    }
    // Comes after the loop, which closes the first item along with the others: three known items
    // end as true, false, false.
    if (open && !open->empty())
    {
        open->front() = true;
    }
}

void SizeUpgrades(const GameObjectPtr& object)
{
    if (!object->HasStringList(UPGRADELIST) || object->StringListAt(UPGRADELIST)->empty() ||
        !object->HasBoolList(UPGRADEOPENLIST))
    {
        return;
    }
    std::vector<bool>& open = *object->BoolListAt(UPGRADEOPENLIST);
    // Without defaults the flags already in the list are kept and only its length is adjusted.
    if (object->HasBoolList(DEFAULTUPGRADEOPENLIST))
    {
        open = *object->BoolListAt(DEFAULTUPGRADEOPENLIST);
    }
    // Must follow the copy, which brings the default list's own length. Two defaults for five
    // upgrades gain three closed entries, and surplus defaults are cut off.
    open.resize(object->StringListAt(UPGRADELIST)->size(), false);
}

void ApplyInitialColours(const GameObjectPtr& object)
{
    struct StartingColour
    {
        std::string_view source;
        KeyId target;
    };
    // A row's index also selects its slot in the array of found colours, which links the name read
    // to the key written.
    static constexpr StartingColour kColours[] = {{"initcolorfortexset0", COLORFORTEXSET0},
                                                  {"initcolorfortexset1", COLORFORTEXSET1},
                                                  {"initcolorfortexset2", COLORFORTEXSET2},
                                                  {"initcolorfortexset3", COLORFORTEXSET3},
                                                  {"initcolorfur", COLORFUR}};
    // The starting colours are found among the object's few colours by their names: a look-up of
    // each name in the key registry cost more than the whole walk, for every object made.
    std::optional<Color4f> starts[std::size(kColours)];
    const KeyRegistry* registry = KEYREGISTRY();
    (object->Maps().*VariableTraits<VariableMap::Color4>::table)
        .ForEach(
            [&](KeyId key, const auto& variable)
            {
                const std::string& name = registry->GetKeyName(key);
                for (std::size_t i = 0; i < std::size(kColours); ++i)
                {
                    if (name == kColours[i].source)
                    {
                        starts[i] = variable.value;
                    }
                }
            });
    // Written after the walk has ended, so the colour map is not touched while it is being walked.
    // A starting colour the object lacks leaves its target unchanged.
    for (std::size_t i = 0; i < std::size(kColours); ++i)
    {
        const KeyId target = kColours[i].target;
        // The first set is written through the typed getter, which reports a missing target.
        if (starts[i] && (target == COLORFORTEXSET0 || object->HasColor4(target)))
        {
            *object->Color4At(target) = *starts[i];
        }
    }
}

void ChooseDiffuseColour(const GameObjectPtr& object)
{
    if (!object->HasFloatList(DIFFUSECOLORVECTOR) || !object->HasInt(DIFFUSECOLORINDEX))
    {
        return;
    }
    const std::vector<float>& colours = *object->FloatListAt(DIFFUSECOLORVECTOR);
    // Whole triples only: 7 numbers give 2 triples, and the last number is never used.
    const std::size_t triples = colours.size() / 3;
    if (triples == 0)
    {
        return;
    }
    // This draw comes from the C library's generator, not from MTRAND as in the texture and morph
    // state steps, so it follows a separate sequence and seed.
    const std::size_t choice = static_cast<std::size_t>(std::rand()) % triples;
    *object->IntAt(DIFFUSECOLORINDEX) = static_cast<std::int32_t>(choice);
    // Choice 1 reads the numbers at 3, 4 and 5 as red, green and blue. Any alpha the colour has is
    // kept.
    Color4f& colour = *object->Color4At(COLORFORTEXSET0);
    colour.r = colours[3 * choice];
    colour.g = colours[3 * choice + 1];
    colour.b = colours[3 * choice + 2];
}
} // namespace AppGameObjectCreation
