// Step 20 of the variable schema: the needs an object's type names, each with its satisfaction
// and the list or position of what serves it, and the escape list and satisfaction after them.
#include "game/objects/AppGameObjectNeeds.h"
#include "game/objects/AppGameObjectSchema.h"

#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/MTRand.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace appschema
{
namespace
{
// The calendar counts 30-day months and 360-day years. Whether the default age (years) is below
// the lactation time (months) is the same comparison in any positive number of ticks per day, so
// it is made in days, where 32-bit inputs cannot overflow.
bool IsYoung(const GameObject& object)
{
    const auto* lactation = object.Maps().LongMap.Find(DURATIONLACTATION);
    if (!lactation)
    {
        return false;
    }
    const auto* age = object.Maps().LongMap.Find(DEFAULTAGE);
    const std::int64_t lactationDays = static_cast<std::int64_t>(lactation->value) * 30;
    const std::int64_t ageDays = age ? static_cast<std::int64_t>(age->value) * 360 : 0;
    return ageDays < lactationDays;
}

bool HasRandomOffset(NeedCode code)
{
    return code == kNeedToilet || code == kNeedEat || code == kNeedDrink || code == kNeedSweetie;
}

// The food and drink a young animal starts satisfied with (it drinks milk instead); water and
// milk keep their table value.
bool IsFullWhenYoung(NeedCode code)
{
    return (code >= 17 && code <= 32) || code == kNeedEat || code == kNeedDrink || (code >= 55 && code <= 68);
}

float InitialSatisfaction(NeedCode code, bool young)
{
    float value = NeedCodes::GetInitialValue(code);
    if (HasRandomOffset(code))
    {
        const double draw = static_cast<double>(MTRAND()->Next()) / 4294967296.0;
        value = static_cast<float>(value + (draw * 0.2 - 0.1));
        if (value > 1.0f)
        {
            value = 1.0f;
        }
        else if (value < 0.5f)
        {
            value = 0.5f;
        }
    }
    if (young ? IsFullWhenYoung(code) : code == kNeedMilk)
    {
        value = 1.0f;
    }
    return value;
}

// The actor lists, each only when the type did not already give it.
struct ActorList
{
    NeedCode code;
    KeyId list;
    KeyId values;
    KeyId position;
};
constexpr ActorList kActorLists[] = {
    {kNeedPlay, LISTPLAYACTOR, LISTPLAYACTORVALUE, LISTPLAYACTORPOS},
    {kNeedFlesh, LISTFLESHACTOR, LISTFLESHACTORVALUE, LISTFLESHACTORPOS},
    {kNeedFish, LISTFISHACTOR, LISTFISHACTORVALUE, LISTFISHACTORPOS},
    {kNeedInsect, LISTINSECTACTOR, LISTINSECTACTORVALUE, LISTINSECTACTORPOS},
    {kNeedCleanOther, LISTCLEANOTHERACTOR, LISTCLEANOTHERACTORVALUE, LISTCLEANOTHERACTORPOS},
    {kNeedCopulate, LISTCOPULATEACTOR, LISTCOPULATEACTORVALUE, LISTCOPULATEACTORPOS},
    {kNeedEat, LISTEATACTOR, LISTEATACTORVALUE, LISTEATACTORPOS},
    {kNeedStroke, LISTSTROKEACTOR, LISTSTROKEACTORVALUE, LISTSTROKEACTORPOS},
    {kNeedMilk, LISTMILKACTOR, LISTMILKACTORVALUE, LISTMILKACTORPOS},
    {kNeedParent, LISTPARENTACTOR, LISTPARENTACTORVALUE, LISTPARENTACTORPOS},
};

void RegisterNeedExtras(Registrar& r, NeedCode code)
{
    switch (code)
    {
    case kNeedJump:
        r.CellList(LISTROCKSIDE, LISTROCKSIDEVALUE, LISTROCKSIDEPOS, 16);
        break;
    case kNeedSwim:
        r.CellList(LISTSWIMWATER, LISTSWIMWATERVALUE, LISTSWIMWATERPOS, 32);
        break;
    case kNeedWallow:
        r.CellList(LISTMUD, LISTMUDVALUE, LISTMUDPOS, 32);
        break;
    case kNeedWater:
        r.CellList(LISTWATERSIDE, LISTWATERSIDEVALUE, LISTWATERSIDEPOS, 32);
        if (!r.HasULongList(LISTWATERACTOR))
        {
            r.ObjectList(LISTWATERACTOR, LISTWATERACTORVALUE, LISTWATERACTORPOS);
        }
        break;
    case kNeedSoilage:
        r.CellList(LISTLAWN, LISTLAWNVALUE, LISTLAWNPOS, 32);
        break;
    case kNeedEmergency:
        r.UShort(EXPERIENCELEVELEMERGENCY);
        break;
    case kNeedTrain:
        r.UShort(EXPERIENCELEVELTRAIN);
        break;
    case kNeedCare:
        r.UShort(EXPERIENCELEVELCARE);
        break;
    default:
        break;
    }
    for (const ActorList& actor : kActorLists)
    {
        if (actor.code == code && !r.HasULongList(actor.list))
        {
            r.ObjectList(actor.list, actor.values, actor.position);
        }
    }
}

// The codes of the needs the object's type names, ascending. The type's float parameters are
// few; asking for each of the 501 need keys instead cost most of a visitor's registration.
std::vector<NeedCode> NeedsOf(const GameObject& object)
{
    std::vector<NeedCode> codes;
    const std::vector<KeyId>& needKeys = NeedCodes::KeyTable(NeedKey::Need);
    const KeyRegistry* registry = KEYREGISTRY();
    object.Maps().FloatMap.ForEach(
        [&](KeyId key, const auto&)
        {
            const std::string& name = registry->GetKeyName(key);
            if (name.size() <= 4 || name.compare(0, 4, "need") != 0)
            {
                return;
            }
            const NeedCode code = NeedCodes::GetCode(std::string_view(name).substr(4));
            if (code >= 1 && code <= kLastNeedCode && static_cast<std::size_t>(code) < needKeys.size() &&
                needKeys[code] == key)
            {
                codes.push_back(code);
            }
        });
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

void RegisterNeeds(Registrar& r)
{
    std::vector<NeedCode>* needs = r.AddEmpty<VariableMap::NeedCodeList>(NEEDLIST);
    r.ULong(NEEDLISTPOS);
    const bool young = IsYoung(r.object);
    const std::vector<KeyId>& satKeys = NeedCodes::KeyTable(NeedKey::Sat);
    for (const NeedCode code : NeedsOf(r.object))
    {
        if (static_cast<std::size_t>(code) >= satKeys.size())
        {
            continue;
        }
        if (needs)
        {
            needs->push_back(code);
        }
        r.Float(satKeys[code], InitialSatisfaction(code, young));
        if (IsNeedCodeFlagged(code))
        {
            r.ObjectList(NeedCodes::GetKey(NeedKey::List, code), NeedCodes::GetKey(NeedKey::ListValue, code),
                         NeedCodes::GetKey(NeedKey::ListPos, code), 16);
        }
        else
        {
            r.Position(NeedCodes::GetKey(NeedKey::Pos, code));
        }
        RegisterNeedExtras(r, code);
    }
}
} // namespace

void RegisterNeedSteps(Registrar& r)
{
    const bool animal = r.Flag(ANIMAL);
    const bool visitor = r.Flag(VISITOR);
    const bool staff = r.Flag(STAFF);
    if (!animal && !r.Flag(ENVIRONMENTANIMAL) && !visitor && !staff && !r.Flag(VEHICLE))
    {
        return;
    }
    RegisterNeeds(r);
    r.ObjectList(LISTESCAPE, LISTESCAPEVALUE, LISTESCAPEPOS);
    r.String(DISEASE);
    r.Bool(ANIMALLIST);
    if (animal)
    {
        r.Float(SATISFACTION, 0.5f);
    }
    else if (visitor || staff)
    {
        r.Float(SATISFACTION, 1.0f);
    }
}
} // namespace appschema
