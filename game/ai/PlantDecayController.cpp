/*
 * Runs the water, dryness and decay cycle of a plant and of the blossoms and fruit attached below
 * it. An update drains irrigation from the terrain, derives dryness from what is left and decay
 * from dryness, so the steps depend on their order. The children then dry or recover by the
 * plant's new state; decayed ones are removed and fully grown ones give way to a successor. A
 * healthy plant bearing neither blossom nor fruit grows its emitter target. Last, unmet needs
 * become an indication or, for callers that pass a maximum, messages.
 */
#include "game/ai/PlantDecayController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/services/MessageSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr float kPlantTickSeconds = 0.02f;
constexpr double kPlantDyingDryness = 0.9;
constexpr float kGestationDaysPerMonth = 30.0f;
// Neighbours in the order the plant draws from them.
constexpr int kNeighbourCount = 8;

// Zero, negative, infinite and NaN values all give 0, so a bad number switches an effect off
// instead of reversing it.
float NotNegative(float value)
{
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

float FiniteOr0(const float* value)
{
    return value && std::isfinite(*value) ? *value : 0.0f;
}

KeyId NeedWaterKey()
{
    return NeedCodes::GetKey(NeedKey::Need, kNeedWater);
}

// A cell of the terrain's surface grid and its neighbours in draw order, off-grid ones left out.
struct CellBlock
{
    std::int32_t cells[kNeighbourCount + 1];
    int count = 0;
};

// The cell index is split by the width: with width 100, cell 205 is x 5, y 2. Callers check the
// cell with IsSurfaceCell first. At most eight entries are filled, which leaves the ninth for a
// caller that adds the centre.
CellBlock Neighbours(const IAPGrid2D& map, std::int32_t cell)
{
    CellBlock block;
    const std::int32_t x = cell % map.m_Width;
    const std::int32_t y = cell / map.m_Width;
    for (int direction = 0; direction < kNeighbourCount; ++direction)
    {
        const std::int32_t index = map.NeighbourIndex(direction, x, y);
        if (index >= 0 && index < map.m_Count)
        {
            block.cells[block.count++] = index;
        }
    }
    return block;
}

bool IsSurfaceCell(std::int32_t cell)
{
    return TERRAIN()->GetGroundGrid().Surfaces().Contains(cell);
}

// A plant without CELL reads as -1; callers put the result through IsSurfaceCell before they index
// the grid with it.
std::int32_t PlantCell(GameObject& plant)
{
    const std::int32_t* cell = FindValue<VariableMap::Int>(plant, CELL);
    return cell ? *cell : -1;
}

// A missing variable is not below the limit, so a plant is never held short of a satisfaction it
// does not carry. A NaN compares false as well.
bool Below(GameObject& object, KeyId key, float limit)
{
    const float* value = FindValue<VariableMap::Float>(object, key);
    return value && *value < limit;
}

// The decay regeneration shared by plants and their children: decay falls by r but not below the
// floor (one half without fertiliser), never rises; the fertiliser store pays for what was gained.
void Regenerate(float& decay, float r, float* fertiliser, float fertiliserUse, bool boost)
{
    // A missing store and an empty one differ: without the variable the floor stays 0 and recovery
    // can be complete, while a store that has run out stops it at one half.
    float floor = 0.0f;
    if (fertiliser)
    {
        if (*fertiliser <= 0.0f)
        {
            floor = 0.5f;
        }
        else if (boost)
        {
            r *= 1.5f;
        }
    }
    // With decay 0.8, r 0.4 and an empty store, the floor holds the result at 0.5 and 0.3 is
    // gained. With decay 0.3 the floor of 0.5 would raise it, so the outer min keeps 0.3 and
    // nothing is gained or paid.
    const float old = decay;
    decay = std::min(old, std::max(floor, old - r));
    const float gained = std::max(0.0f, old - decay);
    if (fertiliser)
    {
        *fertiliser = std::max(0.0f, *fertiliser - fertiliserUse * gained);
    }
}

// Ticks of growth after which a child of that many months is replaced; saturates far beyond any
// game's length instead of wrapping.
double GestationTicks(std::int32_t months)
{
    // At 1000 ticks per day, 2 months give 30 * 2 * 1000 = 60000 ticks.
    return static_cast<double>(kGestationDaysPerMonth) * months * static_cast<double>(GLOBALDATE()->TicksPerDay());
}
} // namespace

bool PlantDecayController::ReadSettings()
{
    ReadSetting<VariableMap::Float>("regenerationspeed", regenerationSpeed);
    ReadSetting<VariableMap::Float>("scaleneedwater", scaleNeedWater);
    ReadSetting<VariableMap::Float>("hydrationspeed", hydrationSpeed);
    ReadSetting<VariableMap::Float>("dehydrationspeed", dehydrationSpeed);
    // Negative and infinite settings become 0 too. The update formulas rely on this: a negative
    // speed would turn drying into wetting.
    for (float* setting : {&regenerationSpeed, &scaleNeedWater, &hydrationSpeed, &dehydrationSpeed})
    {
        if (std::isnan(*setting))
        {
            LogDebugFormat(LOGSOURCE(), L"plantdecay: a setting is not a number; taken as 0");
        }
        *setting = NotNegative(*setting);
    }
    return true;
}

bool PlantDecayController::AttachObject(const GameObjectPtr& object)
{
    // This only reports the value. The variable keeps it, and FiniteOr0 replaces it with 0
    // wherever the speed is used.
    const float* speed = object ? FindValue<VariableMap::Float>(*object, DECAYSPEED) : nullptr;
    if (speed && !std::isfinite(*speed))
    {
        LogDebugFormat(LOGSOURCE(), L"plantdecay: DECAYSPEED of # (#) is not a number; taken as 0", object->GetName(),
                       object->GetId());
    }
    return true;
}

double PlantDecayController::DayFraction() const
{
    // The share of a day that one update covers: an interval of 50 at 1000 ticks per day gives
    // 0.05. Rates multiplied by it are per day and do not depend on how often the controller runs.
    return static_cast<double>(GetUpdateInterval()) / static_cast<double>(GLOBALDATE()->TicksPerDay());
}

void PlantDecayController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    ConsumeWater(object);
    UpdateHydration(object);
    UpdateDecay(object);
    UpdateBlossomsAndFruit(object);
    // A maximum of 0 selects the indication on the plant and leaves its messages alone.
    PostStatusReasons(object, 0);
}

// Draws this update's demand from the plant's own cell and then from the neighbours in turn until
// it is met. What the last neighbour cannot cover is dropped, not carried into the next update.
void PlantDecayController::ConsumeWater(const GameObjectPtr& object) const
{
    GameObject& plant = *object;
    const float* need = FindValue<VariableMap::Float>(plant, NeedWaterKey());
    if (!need)
    {
        return;
    }
    // A need that is negative or no number would pour water into the ground.
    float demand = NotNegative(static_cast<float>(scaleNeedWater * *need * DayFraction()));
    const std::int32_t cell = PlantCell(plant);
    if (!IsSurfaceCell(cell))
    {
        LogConsoleFormat(LOGSOURCE(), L"invalid cell at plant[#]#", plant.GetId(), plant.GetName());
        return;
    }
    Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    float& own = surfaces[cell].irrigation;
    if (own >= demand)
    {
        own -= demand;
        return;
    }
    // With a demand of 0.5 and 0.2 in the own cell, 0.3 is left over. A first neighbour holding
    // 0.1 is emptied, and the second gives the remaining 0.2 if it has that much.
    demand -= own;
    own = 0.0f;
    const CellBlock around = Neighbours(surfaces.Map(), cell);
    for (int i = 0; i < around.count; ++i)
    {
        float& water = surfaces[around.cells[i]].irrigation;
        if (water >= demand)
        {
            water -= demand;
            return;
        }
        demand -= water;
        water = 0.0f;
    }
}

void PlantDecayController::UpdateHydration(const GameObjectPtr& object) const
{
    GameObject& plant = *object;
    float* dryness = FindValue<VariableMap::Float>(plant, DEHYDRATION);
    // The value of SATIRRIGATION is not read here; its presence decides whether the plant's
    // dryness changes at all.
    if (!dryness || !plant.HasFloat(SATIRRIGATION))
    {
        return;
    }
    const double f = DayFraction();
    const float need = FiniteOr0(FindValue<VariableMap::Float>(plant, NeedWaterKey()));
    // Drying scales with the plant's water need and wetting does not, so a plant whose need is
    // missing or 0 gains no dryness in this method.
    const float drying = static_cast<float>(need * f * dehydrationSpeed);
    const float wetting = static_cast<float>(hydrationSpeed * f);
    const bool stressed = Below(plant, SATGROUND, 0.5f) || Below(plant, SATTEMPERATURE, 0.5f);
    const std::int32_t cell = PlantCell(plant);
    // Poor ground or temperature dries the plant however wet the soil is. Off the surface grid
    // there is no irrigation to look up, and an unstressed plant counts as watered.
    if (stressed)
    {
        *dryness += drying;
    }
    else if (!IsSurfaceCell(cell))
    {
        *dryness -= wetting;
    }
    else
    {
        Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
        CellBlock block = Neighbours(surfaces.Map(), cell);
        // The plant's own cell takes the spare slot. ConsumeWater has already run, so the test
        // asks whether the block still holds water after the plant drank; one wet cell is enough.
        block.cells[block.count++] = cell;
        const bool wet = std::any_of(block.cells, block.cells + block.count,
                                     [&](std::int32_t c) { return surfaces[c].irrigation > 0.0f; });
        *dryness += wet ? -wetting : drying;
    }
    *dryness = std::isnan(*dryness) ? 0.0f : std::clamp(*dryness, 0.0f, 1.0f);
}

// Decay rises while the plant is dying, falls while its dryness is 0, and stands still in between,
// where the change is not signalled either. Dying is tested first, so a fully watered plant at a
// bad water depth still decays.
void PlantDecayController::UpdateDecay(const GameObjectPtr& object) const
{
    GameObject& plant = *object;
    float* decay = FindValue<VariableMap::Float>(plant, DECAY);
    if (!decay)
    {
        return;
    }
    bool dying = false;
    bool recovering = false;
    if (const float* dryness = FindValue<VariableMap::Float>(plant, DEHYDRATION))
    {
        // The float nearest 0.9 lies just below it and does not kill.
        dying = static_cast<double>(*dryness) >= kPlantDyingDryness;
        recovering = *dryness <= 0.0f;
    }
    if (Below(plant, SATWATERDEPTH, 0.5f))
    {
        dying = true;
    }
    if (dying)
    {
        const float* maxDecay = FindValue<VariableMap::Float>(plant, MAXDECAY);
        const float most = maxDecay ? *maxDecay : 1.0f;
        // A MAXDECAY below 1 keeps the plant from decaying completely. With a limit of 1, decay
        // 0.98 and a step of 0.05, the min after this block cuts 1.03 back to 1; a decay already
        // above the limit gets no step and is pulled down to it.
        if (most > *decay)
        {
            *decay += static_cast<float>(FiniteOr0(FindValue<VariableMap::Float>(plant, DECAYSPEED)) * DayFraction());
        }
        *decay = std::min(*decay, most);
    }
    else if (recovering)
    {
        // Unlike the per-day rates, regeneration is scaled by the fixed tick length: an interval
        // of 50 times 0.02 gives 1, so r equals regenerationSpeed. The same formula serves the
        // children, but only the plant itself asks for the fertiliser boost.
        const float r = static_cast<float>(GetUpdateInterval()) * regenerationSpeed * kPlantTickSeconds;
        float* fertiliser = FindValue<VariableMap::Float>(plant, NeedCodes::GetKey(NeedKey::Sat, kNeedDung));
        const float use = FiniteOr0(FindValue<VariableMap::Float>(plant, NeedCodes::GetKey(NeedKey::Need, kNeedDung)));
        Regenerate(*decay, r, fertiliser, use, true);
    }
    else
    {
        return;
    }
    plant.SetChanged<VariableMap::Float>(DECAY);
}

void PlantDecayController::UpdateBlossomsAndFruit(const GameObjectPtr& object) const
{
    GameObject& plant = *object;
    const float* plantDryness = FindValue<VariableMap::Float>(plant, DEHYDRATION);
    const float* plantSatisfaction = FindValue<VariableMap::Float>(plant, SATISFACTION);
    // Missing variables count in the plant's favour: no DEHYDRATION reads as fully watered and no
    // SATISFACTION as satisfied, so its children can still grow.
    const float plantDry = plantDryness ? *plantDryness : 0.0f;
    const bool healthy = (plantSatisfaction ? *plantSatisfaction : 1.0f) >= 1.0f;
    // The ids are a snapshot. A successor attached during the loop is first visited on the next
    // update, and an id whose object no longer exists is skipped.
    std::set<std::uint32_t> descendants;
    OBJECTSUBORDINATOR()->CollectDescendants(plant.GetId(), descendants);
    bool fruitSeen = false;
    bool blossomSeen = false;
    // Removals wait until the loop is over, so a child's folder and successor list are still read
    // from a living object.
    std::vector<std::uint32_t> removals;
    const double f = DayFraction();
    const std::int32_t interval = GetUpdateInterval();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    float* fertiliser = nullptr;
    float fertiliserUse = 0.0f;
    // The children share the plant's single fertiliser store. The set runs in ascending id order,
    // so lower ids can use the store up and leave later ones with the floor of one half.
    if (!descendants.empty())
    {
        fertiliser = FindValue<VariableMap::Float>(plant, NeedCodes::GetKey(NeedKey::Sat, kNeedDung));
        fertiliserUse = FiniteOr0(FindValue<VariableMap::Float>(plant, NeedCodes::GetKey(NeedKey::Need, kNeedDung)));
    }
    for (const std::uint32_t id : descendants)
    {
        const GameObjectPtr child = manager->ObjectOrNull(id);
        if (!child)
        {
            continue;
        }
        GameObject& c = *child;
        const bool fruit = c.TestBool(FRUIT);
        const bool blossom = c.TestBool(BLOSSOM);
        if (!fruit && !blossom)
        {
            continue;
        }
        // Children removed further down have been counted here too, so a plant that loses its last
        // fruit in this update grows no new emitter target until a later one.
        fruitSeen = fruitSeen || fruit;
        blossomSeen = blossomSeen || blossom;
        // Only what the child carries is written; the rest reads as 0.
        float* dryVariable = FindValue<VariableMap::Float>(c, DEHYDRATION);
        float* decayVariable = FindValue<VariableMap::Float>(c, DECAY);
        float dry = dryVariable ? *dryVariable : 0.0f;
        float decay = decayVariable ? *decayVariable : 0.0f;
        // Recovery needs a satisfied plant with dryness below 0.25. The child's dryness falls
        // first, and its decay only follows once that dryness is under 0.5.
        if (healthy && plantDry < 0.25f)
        {
            dry -= static_cast<float>(hydrationSpeed * f);
            if (dry < 0.5f)
            {
                const float r = static_cast<float>(interval) * regenerationSpeed * kPlantTickSeconds;
                Regenerate(decay, r, fertiliser, fertiliserUse, false);
            }
        }
        else
        {
            // The test uses the dryness from before this update's drying: a child that goes from
            // 0.79 to 0.81 now does not decay until a later update.
            if (dry > 0.8f)
            {
                decay += static_cast<float>(FiniteOr0(FindValue<VariableMap::Float>(c, DECAYSPEED)) * f);
            }
            dry += static_cast<float>(dehydrationSpeed * f);
        }
        // The clamp alone does not catch a NaN, which would then stay in the child's variables.
        dry = std::isnan(dry) ? 0.0f : std::clamp(dry, 0.0f, 1.0f);
        decay = std::isnan(decay) ? 0.0f : std::clamp(decay, 0.0f, 1.0f);
        if (dryVariable)
        {
            *dryVariable = dry;
        }
        if (decayVariable)
        {
            *decayVariable = decay;
            c.SetChanged<VariableMap::Float>(DECAY);
        }
        const std::int32_t* months = FindValue<VariableMap::Long>(c, DURATIONGESTATION);
        // A missing or negative duration marks a child that neither grows into a successor nor is
        // removed for decay. A duration of 0 is met at the first update that passes the growth
        // test below.
        const bool ripens = months && *months >= 0;
        // A decayed child leaves no successor, because the growth step is skipped.
        if (decay >= 1.0f && ripens)
        {
            removals.push_back(id);
            continue;
        }
        std::int64_t* grown = FindValue<VariableMap::Int64>(c, GESTATIONCOUNT);
        // Only updates under good conditions count. In bad ones the counter pauses and keeps its
        // value, so growth takes at least the gestation time and often longer.
        if (healthy && dry < 0.05f && ripens && grown)
        {
            *grown += interval;
            if (static_cast<double>(*grown) >= GestationTicks(*months))
            {
                // The grown child goes even when its successor cannot be created or none is
                // listed. The successor is looked up in the child's folder but attached to the
                // plant, so it takes the child's place instead of hanging below it.
                removals.push_back(id);
                const std::vector<std::string>* successors = FindValue<VariableMap::StringList>(c, SUCCESSORLIST);
                if (successors && !successors->empty() &&
                    !CreateSubordinateObject(object, ToWide(successors->front()), c.GetFolder()))
                {
                    LogDebugFormat(LOGSOURCE(), L"plantdecay: successor # of # could not be grown", successors->front(),
                                   c.GetName());
                }
            }
        }
    }
    for (const std::uint32_t id : removals)
    {
        // Detaching comes first so that the plant does not keep a link to a destroyed object. A
        // child that cannot be detached is not destroyed.
        if (OBJECTSUBORDINATOR()->Detach(id))
        {
            AppGameObject::DestroyObject(id, false, false, false);
        }
    }
    // The dryness limit is tighter than the 0.25 at which children recover. A child replaced above
    // has already set one of the flags, so its successor is not joined by a second new object.
    if (healthy && plantDry < 0.15f && !fruitSeen && !blossomSeen)
    {
        SpawnEmitterTarget(object);
    }
}

void PlantDecayController::PostStatusReasons(const GameObjectPtr& object, int maximum)
{
    if (!object)
    {
        return;
    }
    GameObject& plant = *object;
    // Old messages are cleared before new ones are added, so repeated calls do not pile up the
    // same reasons.
    if (maximum > 0)
    {
        MESSAGESYSTEM()->ClearObjectMessages(plant.GetId());
    }
    std::vector<const wchar_t*> reasons;
    // For a satisfaction below 0.5 the flag tells in which direction the value is off:
    // SATTEMPERATURE 0.3 gives lowtemperature with LOWTEMPERATURE set and hightemperature without.
    // A flag of 0 means there is no direction, so both texts are the same.
    const auto rate = [&](KeyId satisfaction, KeyId flag, const wchar_t* low, const wchar_t* high)
    {
        if (Below(plant, satisfaction, 0.5f))
        {
            reasons.push_back(flag != 0 && plant.TestBool(flag) ? low : high);
        }
    };
    // This order is the priority: the indication shows only the first reason, and a small maximum
    // cuts the list from the end.
    rate(SATGROUND, SOFTGROUND, L"softground", L"hardground");
    rate(SATTEMPERATURE, LOWTEMPERATURE, L"lowtemperature", L"hightemperature");
    rate(SATIRRIGATION, 0, L"lowirrigation", L"lowirrigation");
    rate(SATWATERDEPTH, LOWWATERDEPTH, L"lowwaterdepth", L"highwaterdepth");
    // A plant outside the build area tells nothing, not even that it is happy (the indication asks
    // only when there is something to tell: the footprint test is the dearest part of a content
    // plant's update).
    const bool outside = (!reasons.empty() || maximum > 0) && CELLPARTITIONSYSTEM()->IsOutsideBuildArea(object);
    if (outside)
    {
        reasons.clear();
    }
    if (maximum <= 0)
    {
        const std::wstring shown = reasons.empty() ? std::wstring() : std::wstring(reasons.front());
        // The same indication again would only make the graphic side rebuild it.
        const std::wstring* current = FindValue<VariableMap::WString>(plant, INDICATIONOBJECTVISUALISATION);
        if (!current || *current != shown)
        {
            AppGameObject::UpdateIndication(shown, object, 0.0f, NiPoint3(0.0f, 0.0f, 0.0f));
        }
        return;
    }
    // The maximum is positive from here on, so the cast cannot wrap. Three reasons with a maximum
    // of 2 post the first two.
    const std::size_t posted = std::min(reasons.size(), static_cast<std::size_t>(maximum));
    for (std::size_t i = 0; i < posted; ++i)
    {
        MESSAGESYSTEM()->AddObjectMessage(reasons[i], plant.GetId());
    }
    if (posted == 0 && !outside)
    {
        MESSAGESYSTEM()->AddObjectMessage(L"happy", plant.GetId());
    }
}

// No plant or no EMITTERTARGET counts as success, since there is nothing to grow; an empty list or
// a failed creation gives false. Only the first name and the first folder are used, and the
// plant's own folder stands in for a missing one.
bool SpawnEmitterTarget(const GameObjectPtr& plant)
{
    const std::vector<std::string>* names = plant ? FindValue<VariableMap::StringList>(*plant, EMITTERTARGET) : nullptr;
    if (!names)
    {
        return true;
    }
    if (names->empty())
    {
        return false;
    }
    const std::vector<std::string>* folders = FindValue<VariableMap::StringList>(*plant, EMITTERFOLDER);
    const std::wstring folder = folders && !folders->empty() ? ToWide(folders->front()) : plant->GetFolder();
    return CreateSubordinateObject(plant, ToWide(names->front()), folder);
}

// Returns true only when the new object hangs below the parent. The type is checked before
// anything is created, and an object that cannot be attached is destroyed again, so a failed
// attachment leaves no stray behind.
bool CreateSubordinateObject(const GameObjectPtr& parent, const std::wstring& name, const std::wstring& folder)
{
    if (!parent)
    {
        return false;
    }
    // The object layer would make a bare object of a type the data lacks.
    GameObjectPtr type;
    if (!DATA()->GetObject(type, name, folder) || !type)
    {
        LogDebugFormat(LOGSOURCE(), L"plantdecay: # has no type #\\# to grow", parent->GetName(), folder, name);
        return false;
    }
    const Vec3f* translation = FindValue<VariableMap::Vec3>(*parent, TRANSLATION);
    const Vec3f at = translation ? *translation : Vec3f();
    GameObjectPtr created;
    AppGameObject::CreateObject(created, name, folder, NiPoint3(at.x, at.y, at.z), -1.0f, false, 0, 0, 0);
    if (!created)
    {
        return false;
    }
    GameObject& child = *created;
    if (child.TestBool(FRUIT))
    {
        if (float* decay = FindValue<VariableMap::Float>(child, DECAY))
        {
            *decay = 1.0f;
        }
    }
    // A type without a node to hang from is attached to nothing: the parent would not find it
    // among its children and grow the next one on every update.
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    // A true from Attach is not enough: the parent id is read back to confirm that the link
    // exists.
    if (!subordinator->Attach(parent->GetId(), child.GetId()) ||
        subordinator->GetParentId(child.GetId()) != parent->GetId())
    {
        LogDebugFormat(LOGSOURCE(), L"plantdecay: # could not be attached to #", name, parent->GetName());
        // Left in the park it would be nobody's child, and the parent would grow the next one.
        AppGameObject::DestroyObject(child.GetId(), false, false, false);
        return false;
    }
    if (!child.TestBool(ACTIVE))
    {
        AppGameObject::Activate(created, true);
    }
    // Place and turn are taken over from the parent after attaching and activating, each only when
    // both objects carry the variable.
    if (Vec3f* place = FindValue<VariableMap::Vec3>(child, TRANSLATION); place && translation)
    {
        *place = *translation;
    }
    const Vec3f* turn = FindValue<VariableMap::Vec3>(*parent, ROTATION);
    if (Vec3f* rotation = FindValue<VariableMap::Vec3>(child, ROTATION); rotation && turn)
    {
        *rotation = *turn;
    }
    // The flag is only ever switched on here. When the parent is not in PLAY, the child keeps the
    // value it was created with.
    if (parent->TestBool(PLAY))
    {
        if (bool* sync = FindValue<VariableMap::Bool>(child, SYNCWITHPARENT))
        {
            *sync = true;
        }
    }
    return true;
}
