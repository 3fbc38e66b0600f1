// Breeding: who can conceive, the gestation clock, the births with their young, and the small
// predicates about eggs, lactation and pregnancy that the panels and the other controllers ask.
#include "game/ai/AnimalAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/data/DataImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/NavigationController.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/services/MessageSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Carries breeding from conception to birth and tells how long gestation and hatching still take.
// The mother's GESTATIONCOUNT is the shared clock: a negative count means not pregnant, 0 or more
// are the ticks since conception. TryConception starts it through StartPregnancy, AdvanceGestation
// adds to it but never triggers the birth, and GiveBirth stops it through EndPregnancy.
// MUTATEDFERTILIZATION keeps the father's mutation for the whole term, so the young have to be
// born before EndPregnancy clears it. An egg is a young whose LIFECOUNT has not yet reached its
// hatching time.
constexpr std::int32_t kReproductionDaysPerMonth = 30;

// Months of 30 game days in AI ticks, in 64 bits; a negative duration counts as none.
std::int64_t ReproductionMonthsInTicks(std::int32_t months)
{
    // The cast comes first so that every product is formed in 64 bits. Three months give 90 days'
    // worth of ticks.
    return static_cast<std::int64_t>(std::max(months, 0)) * kReproductionDaysPerMonth * GLOBALDATE()->TicksPerDay();
}

// Whole days of the ticks, at most what the answer holds (durations of millions of years).
std::int32_t ReproductionWholeDays(std::int64_t ticks)
{
    // The division rounds down, so less than a full day left reads as 0. The limit is applied
    // before the cast, which would otherwise cut off high bits.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(ticks / GLOBALDATE()->TicksPerDay(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ReproductionLongOr(GameObject& object, KeyId key, std::int32_t fallback)
{
    const std::int32_t* value = FindValue<VariableMap::Long>(object, key);
    return value ? *value : fallback;
}

std::wstring ReproductionNameOf(GameObject& object)
{
    const std::wstring* name = FindValue<VariableMap::WString>(object, OBJECTNAME);
    return name ? *name : std::wstring();
}

std::wstring ReproductionWide(const std::string& text)
{
    // Each char is widened on its own without decoding, which suits plain ASCII type names.
    return std::wstring(text.begin(), text.end());
}

// The obstacle shape for a type's "dimension" y: the radius becomes the shape's. Null without a
// shape ladder (then nothing is found in the way either).
iAgentShape* ShapeForDimension(const Vec3f& dimension, float& radius)
{
    radius = dimension.y;
    return COLLISIONSYSTEM()->FindShapeForRadius(radius);
}

// Whether an obstacle stands within the radius of the point. Actors do not count: the mother
// (or the young that grows up) always stands there itself.
bool IsSpotTaken(float radius, iAgentShape* shape, float x, float y)
{
    if (!shape)
    {
        return false;
    }
    const float position[2] = {x, y};
    CollisionSystemImpl::IdSet ids;
    // A search that reports no success counts as a free spot, just like one that finds nothing.
    return COLLISIONSYSTEM()->FindObjectsInRadius(radius, shape, position, ids, false, true) && !ids.empty();
}
} // namespace

bool AnimalAIController::CanBreed(const GameObjectPtr& object)
{
    // Having the need at all is what counts, not its present value. Sex, sterility and a running
    // pregnancy play no part here.
    return object && FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Need, kNeedCopulate));
}

// Sets the clock to 0 without any test of kind, sex or chance; TryConception does those first.
// Calling it for a pregnant mother would start her term again.
void AnimalAIController::StartPregnancy(const GameObjectPtr& father, const GameObjectPtr& mother)
{
    if (!father || !mother)
    {
        return;
    }
    if (std::int64_t* gestation = FindValue<VariableMap::Int64>(*mother, GESTATIONCOUNT))
    {
        *gestation = 0;
    }
    // The father's mutation is noted now because BearYoung is given only the mother. A father
    // without the flag counts as not mutated.
    if (bool* mutated = FindValue<VariableMap::Bool>(*mother, MUTATEDFERTILIZATION))
    {
        const bool* fatherMutated = FindValue<VariableMap::Bool>(*father, MUTATED);
        *mutated = fatherMutated && *fatherMutated;
    }
}

// The count goes to -1 and not to 0, since 0 is already the first moment of a pregnancy.
void AnimalAIController::EndPregnancy(const GameObjectPtr& mother)
{
    if (!mother)
    {
        return;
    }
    if (std::int64_t* gestation = FindValue<VariableMap::Int64>(*mother, GESTATIONCOUNT))
    {
        *gestation = -1;
    }
    if (bool* mutated = FindValue<VariableMap::Bool>(*mother, MUTATEDFERTILIZATION))
    {
        *mutated = false;
    }
}

void AnimalAIController::AdvanceGestation(const GameObjectPtr& object, std::int64_t ticks)
{
    std::int64_t* gestation = object ? FindValue<VariableMap::Int64>(*object, GESTATIONCOUNT) : nullptr;
    // A negative count is left alone, so time does not make an animal pregnant. The test for
    // positive ticks keeps the subtraction from the maximum within range.
    if (gestation && *gestation >= 0)
    {
        // A damaged count at the end of the range stays there instead of wrapping negative.
        constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
        *gestation = ticks > 0 && *gestation > most - ticks ? most : *gestation + ticks;
    }
}

// Only an animal without GESTATIONCOUNT gives 0 at once. One that has the count but is not
// pregnant gets its full term, because -1 lies before the start.
std::int32_t AnimalAIController::GetRemainingGestationDays(const GameObjectPtr& object)
{
    const std::int64_t* gestation = object ? FindValue<VariableMap::Int64>(*object, GESTATIONCOUNT) : nullptr;
    if (!gestation)
    {
        return 0;
    }
    // A term of 4 months is 120 days; after 50 days' worth of ticks 70 remain. A missing duration
    // gives a term of 0.
    const std::int64_t term = ReproductionMonthsInTicks(ReproductionLongOr(*object, DURATIONGESTATION, 0));
    // A damaged count below -1 (not yet repaired by an update) reads as not pregnant.
    const std::int64_t count = std::max<std::int64_t>(*gestation, -1);
    // An overdue birth reads as 0 days, not as a negative number.
    return ReproductionWholeDays(std::max<std::int64_t>(0, term - count));
}

// A type without DURATIONHATCH has a hatching time of 0, so a young of age 0 is no egg. An object
// without LIFECOUNT is never one.
bool AnimalAIController::IsEgg(const GameObjectPtr& object)
{
    const std::int64_t* age = object ? FindValue<VariableMap::Int64>(*object, LIFECOUNT) : nullptr;
    return age && *age < ReproductionMonthsInTicks(ReproductionLongOr(*object, DURATIONHATCH, 0));
}

std::int32_t AnimalAIController::GetRemainingHatchDays(const GameObjectPtr& object)
{
    if (!object)
    {
        return 0;
    }
    const std::int64_t* age = FindValue<VariableMap::Int64>(*object, LIFECOUNT);
    const std::int64_t hatch = ReproductionMonthsInTicks(ReproductionLongOr(*object, DURATIONHATCH, 0));
    // A negative age (not yet repaired by an update) reads as newborn.
    const std::int64_t lived = age ? std::max<std::int64_t>(*age, 0) : 0;
    // With a hatching time of one month and ten days lived, 20 days remain. A missing age was
    // taken as 0 above, which gives the full time.
    if (hatch <= lived)
    {
        return 0;
    }
    return ReproductionWholeDays(hatch - lived);
}

bool AnimalAIController::HasLactation(const GameObjectPtr& object)
{
    // The key alone decides, so a duration of 0 still counts as having lactation.
    return object && FindValue<VariableMap::Long>(*object, DURATIONLACTATION);
}

// One attempt at conception for a pair, in either order of arguments. It ends without a trace if a
// condition fails; on success the mother's clock starts.
void AnimalAIController::TryConception(const GameObjectPtr& object, const GameObjectPtr& partner)
{
    if (!object || !partner || !IsSameKind(partner, object))
    {
        return;
    }
    // A partner that died or became inactive in the meantime cannot conceive or father young. One
    // without a state passes.
    const std::int32_t* partnerState = FindValue<VariableMap::Long>(*partner, AISTATE);
    if (partnerState && (*partnerState == static_cast<std::int32_t>(ActorState::Dead) ||
                         *partnerState == static_cast<std::int32_t>(ActorState::Inactive)))
    {
        return;
    }
    if (partner->TestBool(STERILE) || object->TestBool(STERILE))
    {
        return;
    }
    // The roles follow from the partner's sex alone, so the caller has to bring a mixed pair.
    const bool partnerIsMale = partner->TestBool(MALE);
    const GameObjectPtr& mother = partnerIsMale ? object : partner;
    const GameObjectPtr& father = partnerIsMale ? partner : object;
    // The draw is made before the mother is examined, so each attempt that gets this far uses up
    // one random number, even if she is already pregnant.
    const double draw = std::fabs(MTRAND()->RandomReal(0.0, 1.0));
    const float* chance = FindValue<VariableMap::Float>(*mother, CHANCEGESTATION);
    // A chance of 0.3 succeeds for draws below 0.3, and the strict comparison makes a chance of 0
    // fail for every draw. A pregnant mother is left out so that her term does not start again.
    if (!chance || !(static_cast<double>(*chance) > draw) || IsPregnant(mother) ||
        !FindValue<VariableMap::Int64>(*mother, GESTATIONCOUNT))
    {
        return;
    }
    StartPregnancy(father, mother);
    if (!mother->TestBool(ENVIRONMENTANIMAL))
    {
        MESSAGESYSTEM()->AddMessageWithParams(L"pregnant", mother->GetId(), false, ReproductionNameOf(*mother));
    }
}

// Draws the size of a litter between MINBIRTH and MAXBIRTH, weighted towards the minimum. Missing
// keys read as 0, so a type without both bears nothing.
std::int32_t AnimalAIController::DrawBirthCount(const GameObjectPtr& mother)
{
    const std::int32_t least = ReproductionLongOr(*mother, MINBIRTH, 0);
    const std::int32_t most = ReproductionLongOr(*mother, MAXBIRTH, 0);
    std::int32_t count = least;
    if (least > most)
    {
        // The range draw would wrap to a count of millions.
        LogDebug(LOGSOURCE(), false,
                 L"MINBIRTH " + std::to_wstring(least) + L" above MAXBIRTH " + std::to_wstring(most) + L" of " +
                     mother->GetName() + L": MINBIRTH young are born");
    }
    else
    {
        MTRand* random = MTRAND();
        count = random->RandomIntBetween(least, most);
        // Any draw above the minimum falls back to it half of the time: with 1 and 4, a drawn 3
        // stays 3 or becomes 1. The coin is tossed only for such draws.
        if (count > least && random->RandomInt(1) == 0)
        {
            count = least;
        }
    }
    // This also limits the branch above that takes MINBIRTH unchecked, so bad type data cannot
    // flood the game with young.
    if (count > kMaxYoungPerBirth)
    {
        LogDebug(LOGSOURCE(), false,
                 L"Birth count " + std::to_wstring(count) + L" of " + mother->GetName() + L" capped at " +
                     std::to_wstring(kMaxYoungPerBirth));
        count = kMaxYoungPerBirth;
    }
    return count;
}

// Bears the litter, ends the pregnancy and lets the mother decide anew what to do. The pregnancy
// ends even if no young could be created, otherwise she would stay at the end of her term.
void AnimalAIController::GiveBirth(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // Without a SUCCESSORLIST there is no birth at all, even if the type has a mutation list.
    if (FindValue<VariableMap::StringList>(*object, SUCCESSORLIST))
    {
        const std::int32_t count = DrawBirthCount(object);
        for (std::int32_t pass = 0; pass < count; ++pass)
        {
            BearYoung(object);
        }
    }
    // This must follow the loop, because each BearYoung call still reads MUTATEDFERTILIZATION.
    EndPregnancy(object);
    NavigationController::ResetTarget(object);
    StateMachine::SetAIStateTarget(object, static_cast<std::int32_t>(ActorState::Decide));
}

// Creates one young beside the mother and returns it, or null if there is no successor, the type
// is unknown or the creation fails. GiveBirth ignores the result, so one failure does not stop the
// rest of the litter. The mother must not be null.
GameObjectPtr AnimalAIController::BearYoung(const GameObjectPtr& object)
{
    GameObject& mother = *object;
    MTRand& random = *MTRAND();

    const double mutationDraw = random.RandomReal(0.0, 1.0);
    const float* mutationChance = FindValue<VariableMap::Float>(mother, CHANCEMUTATION);
    const double chance = mutationChance ? static_cast<double>(*mutationChance) : 0.0;
    const bool motherMutated = mother.TestBool(MUTATED);
    const bool fatherMutated = mother.TestBool(MUTATEDFERTILIZATION);
    // With a chance of 0.1, two normal parents have a mutated young for draws below 0.1, two
    // mutated ones for draws from 0.1 up. If just one parent is mutated it is an even chance,
    // whatever CHANCEMUTATION says.
    bool mutated = mutationDraw < chance;
    if (motherMutated && fatherMutated)
    {
        mutated = mutationDraw >= chance;
    }
    else if (motherMutated != fatherMutated)
    {
        mutated = mutationDraw < 0.5;
    }

    const std::vector<std::string>* list = FindValue<VariableMap::StringList>(mother, SUCCESSORLIST);
    if (mutated)
    {
        // A mutated young of a mother without a mutation list comes from the normal list.
        if (const auto* mutations = FindValue<VariableMap::StringList>(mother, SUCCESSORMUTATIONLIST))
        {
            list = mutations;
        }
    }
    // The empty list has to be caught before the draw below, where size minus 1 would wrap around.
    if (!list || list->empty())
    {
        return nullptr;
    }
    // The upper bound of RandomInt is included, hence size minus 1. A type listed twice is twice
    // as likely.
    const std::wstring name = ReproductionWide((*list)[random.RandomInt(static_cast<std::uint32_t>(list->size() - 1))]);

    GameObjectPtr type;
    if (!DATA()->GetObject(type, name, mother.GetFolder()) || !type)
    {
        LogDebug(LOGSOURCE(), false, L"Young type " + name + L" of " + mother.GetName() + L" does not exist");
        return nullptr;
    }
    // The size is read from the type because the place must be chosen before the young exists.
    const Vec3f* typeDimension = FindValue<VariableMap::Vec3>(*type, DIMENSION);
    const Vec3f youngDimension = typeDimension ? *typeDimension : Vec3f();
    float radius = 0.0f;
    iAgentShape* shape = ShapeForDimension(youngDimension, radius);

    // A texture of -1 stands for none chosen. The young inherits the mother's index unless the
    // chance for a change comes up.
    std::int32_t texture = -1;
    const auto* motherTextures = FindValue<VariableMap::StringList>(mother, TEXTURELIST);
    if (motherTextures)
    {
        texture = ReproductionLongOr(mother, TEXTUREINDEX, -1);
        const float* change = FindValue<VariableMap::Float>(mother, CHANCETEXTURECHANGE);
        if (change && static_cast<double>(*change) > random.RandomRealBelow(1.0))
        {
            // The draw includes its upper bound and is shifted down by 1: with 3 textures it
            // yields 0 to 3 and so -1 to 2, which lets a change also end at no texture.
            texture =
                static_cast<std::int32_t>(random.RandomInt(static_cast<std::uint32_t>(motherTextures->size()))) - 1;
        }
    }

    const Vec3f* motherDimension = FindValue<VariableMap::Vec3>(mother, DIMENSION);
    const Vec3f extent = motherDimension ? *motherDimension : Vec3f();
    const Vec3f* translation = FindValue<VariableMap::Vec3>(mother, TRANSLATION);
    const Vec3f home = translation ? *translation : Vec3f();
    // The smaller the young, the further it may lie from the mother's centre: a width of 4 against
    // 1 allows an offset of up to 3 to either side.
    const double spanX = static_cast<double>(extent.x - youngDimension.x);
    const double spanY = static_cast<double>(extent.y - radius);
    // Two statements: the order of the draws must not depend on how a compiler orders arguments.
    const double offsetX = random.RandomReal(-spanX, spanX);
    const double offsetY = random.RandomReal(-spanY, spanY);
    NiPoint3 position(home.x + static_cast<float>(offsetX), home.y + static_cast<float>(offsetY), home.z);
    // If the drawn spot is blocked or not finite, the young appears at the mother's own position.
    // There is no second draw.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || IsSpotTaken(radius, shape, position.x, position.y))
    {
        position = NiPoint3(home.x, home.y, home.z);
    }
    const float heading = static_cast<float>(random.RandomRealBelow(std::numbers::pi));

    GameObjectPtr young;
    AppGameObject::CreateObject(young, name, mother.GetFolder(), position, heading, true, 0, 0, 0);
    if (!young)
    {
        return nullptr;
    }
    AppGameObject::GetDisplayName(young, true);
    NavigationController::SetGravityMode(young, true);

    std::int32_t* youngIndex = FindValue<VariableMap::Long>(*young, TEXTUREINDEX);
    const auto* youngTextures = FindValue<VariableMap::StringList>(*young, TEXTURELIST);
    // The inherited texture is set only if both sides have texture lists, the young has no
    // DEFAULTTEXTURE and its own index is not beyond its list. Otherwise it keeps what it was
    // created with.
    if (youngIndex && youngTextures && !youngTextures->empty() &&
        !FindValue<VariableMap::String>(*young, DEFAULTTEXTURE) && motherTextures &&
        *youngIndex < static_cast<std::int32_t>(youngTextures->size()))
    {
        // The index refers to the mother's list, and the young's type may have a shorter one:
        // index 4 does not fit a list of 3 and becomes -1.
        if (texture < -1 || texture >= static_cast<std::int32_t>(youngTextures->size()))
        {
            LogDebug(LOGSOURCE(), false,
                     L"TEXTUREINDEX " + std::to_wstring(texture) + L" of " + mother.GetName() +
                         L" is outside the young's texture list: no texture chosen");
            texture = -1;
        }
        *youngIndex = texture;
    }

    // A young born indoors is indoors from the start, and its INTERACTORID is set to the building
    // it is linked to.
    if (bool* indoor = FindValue<VariableMap::Bool>(*young, INDOOR))
    {
        *indoor = mother.TestBool(INDOOR);
        if (*indoor)
        {
            if (std::uint32_t* interactor = FindValue<VariableMap::ULong>(*young, INTERACTORID))
            {
                *interactor = FindLinkedObjectIdWithFlag(young->GetId(), BUILDING);
            }
        }
    }
    if (!young->TestBool(ENVIRONMENTANIMAL))
    {
        // An egg is announced but not counted as a birth here.
        if (IsEgg(young))
        {
            MESSAGESYSTEM()->AddMessageWithParams(L"egg", young->GetId(), true, ReproductionNameOf(*young));
        }
        else
        {
            STATISTIC()->CountBirth(young);
        }
    }
    // This runs once for each young, so a litter of three sends three messages about the mother.
    if (!mother.TestBool(ENVIRONMENTANIMAL))
    {
        MESSAGESYSTEM()->AddMessageWithParams(L"offspring", mother.GetId(), true, ReproductionNameOf(mother));
    }
    return young;
}
