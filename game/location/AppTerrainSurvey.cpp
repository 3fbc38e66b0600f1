// The environment survey: what the AI sees of the ground and the objects around an object.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/AppAI.h"
#include "game/location/AppTerrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr NeedCode kNeedDung = 29;
constexpr NeedCode kNeedGarbage = 51;
// Neighbour directions of the unevenness walk: up, right, down, left.
constexpr std::int32_t kUnevennessDirections[] = {1, 0, 3, 2};

// A figure from a damaged object (a size or value that is no number) adds nothing rather than
// spoiling the whole sum.
void AddFinite(float& sum, float term)
{
    if (std::isfinite(term))
    {
        sum += term;
    }
}

// The "need" value of the code, weighed by what is left of the object (1 - DECAY); false when the
// object lacks the variable (or the need tables are not built).
bool DirtOf(GameObject& object, NeedCode code, float& dirt)
{
    const KeyId key = NeedCodes::GetKey(NeedKey::Need, code);
    if (key == 0 || !object.HasFloat(key))
    {
        return false;
    }
    // Decay reduces the amount in proportion: a need of 40 with DECAY 0.25 gives 30. Without a
    // DECAY variable the need counts in full.
    const float need = *object.FloatAt(key);
    dirt = object.HasFloat(DECAY) ? (1.0f - *object.FloatAt(DECAY)) * need : need;
    return true;
}

// The scale is applied once to the product, not to both sides: 200 by 300 at 0.0001 gives 6.
float FootprintArea(GameObject& object, float scale)
{
    const NiPoint3& size = *object.Vec3At(DIMENSION);
    return size.x * scale * size.y;
}
} // namespace

// Walks the cells of a square around the subject and sums the figures that the want flags ask for.
// Besides filling the survey it can extend the subject's list of watched species.
bool AppTerrain::SurveyEnvironment(const GameObjectPtr& subject, float radius, EnvironmentSurvey& survey)
{
    if (!subject)
    {
        return false;
    }
    TerrainImpl* terrain = TERRAIN();
    const NiPoint3 center = *subject->Vec3At(TRANSLATION);
    std::vector<std::int32_t> cells;
    if (!terrain->GetGridPointsInRect(radius, radius, center.x, center.y, cells))
    {
        // Both early returns come before the figures are reset, so after false the survey still
        // holds its former values.
        return false;
    }
    // All figures are zeroed, wanted or not, so those not asked for read 0 and nothing carries
    // over from an earlier survey.
    survey.plants = 0.0f;
    survey.animals = 0.0f;
    survey.decorations = 0.0f;
    survey.unevenness = 0.0f;
    survey.dirt = 0.0f;
    survey.freeRatio = 0.0f;
    const bool isVisitor = subject->TestBool(VISITOR);
    // When only the unevenness is wanted, this spares the lookup of the objects in the cells.
    const bool scanObjects =
        survey.wantPlants || survey.wantAnimals || survey.wantDecorations || survey.wantDirt || survey.wantFreeRatio;

    const IAPGrid2D& map = terrain->GetIndexMap();
    const Grid<float>& heights = terrain->GetGroundGrid().Heights();
    // The base is the height of the first neighbour above water in the whole walk, and it is not
    // renewed per cell. Heights of 2, 5 and 1 in that order give 3 + 1 = 4. A point bordering
    // several surveyed cells is added once for each of them.
    bool haveBase = false;
    float base = 0.0f;
    float unevenness = 0.0f;
    std::int32_t neighbours = 0;

    CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    AppAI* ai = APPAI();
    std::size_t occupied = 0;

    for (std::int32_t c : cells)
    {
        if (survey.wantUnevenness)
        {
            // Cells are numbered row by row: with a width of 100, cell 250 is x 50, y 2.
            const std::int32_t x = c % map.m_Width;
            const std::int32_t y = c / map.m_Width;
            for (std::int32_t direction : kUnevennessDirections)
            {
                const std::int32_t v = map.NeighbourIndex(direction, x, y);
                if (v < 0 || !heights.Contains(v))
                {
                    continue;
                }
                ++neighbours;
                if (!terrain->IsCellAboveWater(v))
                {
                    continue;
                }
                if (!haveBase)
                {
                    haveBase = true;
                    base = heights[v];
                }
                else
                {
                    unevenness += std::fabs(base - heights[v]);
                }
            }
        }
        if (!scanObjects)
        {
            continue;
        }
        bool cellOccupied = false;
        // Read in place: nothing below files or unfiles objects.
        const CCellPartitionSystemImpl::IdSet& ids = partition->GetObjectsInCell(c);
        // The sums run per cell and id, so an object filed in two surveyed cells would count in
        // both.
        for (std::uint32_t id : ids)
        {
            GameObjectPtr other = objects->ObjectOrNull(id);
            if (!other)
            {
                continue;
            }
            GameObject& o = *other;
            if (survey.wantAnimals && o.TestBool(ANIMAL) && o.HasFloat(ATTRACTIVENESS))
            {
                AddFinite(survey.animals, 0.5f * ai->ComputeAttractiveness(other));
                // Only the presence of MINNUMWATCHEDSPECIES matters here, not its value: it marks
                // a subject that collects species. The list is the subject's own, and a kind is
                // appended only when it is not yet in it, so repeated surveys add no duplicates.
                if (subject->HasULong(MINNUMWATCHEDSPECIES) && o.HasString(KIND))
                {
                    std::vector<std::string>& watched = *subject->StringListAt(WATCHEDSPECIESLIST);
                    const std::string& kind = *o.StringAt(KIND);
                    if (std::find(watched.begin(), watched.end(), kind) == watched.end())
                    {
                        watched.push_back(kind);
                    }
                }
            }
            if (survey.wantPlants && o.TestBool(PLANT) && o.TestBool(GROUNDFIXED))
            {
                const float area = FootprintArea(o, 0.0001f);
                // Visitors weigh the planted area by how attractive the plant is; for other
                // subjects the area alone counts.
                if (isVisitor)
                {
                    float attractiveness = ai->ComputeAttractiveness(other);
                    if (o.HasFloat(DECAY))
                    {
                        attractiveness = (1.0f - *o.FloatAt(DECAY)) * 0.5f * attractiveness;
                    }
                    AddFinite(survey.plants, area * 0.5f * attractiveness);
                }
                else
                {
                    AddFinite(survey.plants, area);
                }
            }
            if (survey.wantDecorations && o.TestBool(DECORATION) && o.TestBool(GROUNDFIXED))
            {
                // An object of 100 by 50 has a scaled area of 2, and with an attractiveness of 0.6
                // it adds 2 * 0.5 * 0.6 = 0.6.
                AddFinite(survey.decorations, FootprintArea(o, 0.0004f) * 0.5f * ai->ComputeAttractiveness(other));
            }
            if (survey.wantDirt)
            {
                float dirt = 0.0f;
                // An object adds at most one amount. The garbage need is tried only when the
                // object is not dung or lacks the dung need.
                if ((o.TestBool(SHIT) && DirtOf(o, kNeedDung, dirt)) ||
                    (o.TestBool(WASTE) && DirtOf(o, kNeedGarbage, dirt)))
                {
                    AddFinite(survey.dirt, dirt);
                }
            }
            // Once the cell is known to be occupied the test is skipped, but the loop goes on
            // because the other sums still need the remaining objects.
            if (survey.wantFreeRatio && !cellOccupied && IsOccupyingFor(subject, other))
            {
                cellOccupied = true;
            }
        }
        if (cellOccupied)
        {
            ++occupied;
        }
    }
    if (survey.wantUnevenness && neighbours > 0)
    {
        survey.unevenness = unevenness;
    }
    if (survey.wantFreeRatio)
    {
        // Occupied cells are counted once however many objects they hold, so the subtraction
        // cannot go below zero: 5 occupied cells out of 20 give 0.75.
        survey.freeRatio = static_cast<float>(cells.size() - occupied) / static_cast<float>(cells.size());
    }
    return true;
}

// For a subject that is not an animal, any object occupies its cell. For an animal, only objects
// whose COLLISIONCONTEXTADD list names "animal" do, and its own kind is exempt.
bool AppTerrain::IsOccupyingFor(const GameObjectPtr& subject, const GameObjectPtr& other)
{
    if (!subject || !other)
    {
        return false;
    }
    if (!subject->TestBool(ANIMAL))
    {
        return true;
    }
    // This test must precede the list: an animal of the same kind does not occupy the cell even if
    // its list names "animal".
    if (other->TestBool(ANIMAL) && subject->HasString(KIND) && other->HasString(KIND) &&
        *subject->StringAt(KIND) == *other->StringAt(KIND))
    {
        return false;
    }
    if (other->HasStringList(COLLISIONCONTEXTADD))
    {
        const std::vector<std::string>& names = *other->StringListAt(COLLISIONCONTEXTADD);
        return std::find(names.begin(), names.end(), "animal") != names.end();
    }
    return false;
}
