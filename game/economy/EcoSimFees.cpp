// How a visitor judges a facility's fee, a shop's item prices, the entrance fee and a facility's
// attractiveness, and the guest-book entries these verdicts leave.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/MoneyRounding.h"
#include "game/economy/Statistic.h"
#include "game/economy/VerdictSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr NeedCode kGarbageNeed = 51;

// The contentment the fee verdicts weigh the price by: the visitor's own, else the park's.
double Contentment(GameObject& visitor)
{
    return visitor.HasFloat(SATISFACTION) ? *visitor.FloatAt(SATISFACTION) : STATISTIC()->m_visitorSatisfaction;
}

double MaxFeeScale(GameObject& visitor)
{
    return verdict::FloatOr(visitor, MAXFEESCALE, 1.0f);
}

struct PriceVerdict
{
    bool tooExpensive = false;
    bool cheap = false;
};

// A fee of 1 or less is never too expensive; half the limit or less is cheap.
PriceVerdict JudgePrice(double fee, double limit)
{
    return {fee > 1.0 && fee > limit, fee < 0.5 * limit};
}

// A label goes into the guest book once: only while the book's label list lacks it.
void AddLabelOnce(const GameObjectPtr& object, const std::string& label, const std::wstring& substitution,
                  const std::wstring& author, float satisfaction, std::uint32_t level)
{
    if (!object->HasStringList(BLOGTEXTLABELLIST))
    {
        return;
    }
    const std::vector<std::string>& labels = *object->StringListAt(BLOGTEXTLABELLIST);
    if (std::find(labels.begin(), labels.end(), label) != labels.end())
    {
        return;
    }
    AddBlogEntry(object, label, substitution, author, satisfaction, static_cast<std::int32_t>(level));
}

// The whole stars of an attractiveness as an unsigned number: a negative value counts as very
// large, as the unsigned comparison of the level always took it; one that is not finite as 0.
std::uint32_t WholeStars(float stars)
{
    if (!std::isfinite(stars))
    {
        return 0;
    }
    const double whole = std::clamp(std::trunc(static_cast<double>(stars)), -9.0e18, 9.0e18);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
}
} // namespace

bool EcoSimImpl::RateFee(const GameObjectPtr& visitor, const GameObjectPtr& facility, bool blog)
{
    if (!visitor || !facility)
    {
        return false;
    }
    if (!facility->HasLong(FEE))
    {
        // A shop is too expensive only when every one of its items is; each item is rated (and
        // may leave its entry) even after the verdict is clear.
        const std::vector<std::string>* items = verdict::Items(*facility);
        bool everyItem = true;
        for (std::size_t i = 0; items && i < items->size(); ++i)
        {
            everyItem = RateItemPrices(visitor, facility, static_cast<std::int32_t>(i), blog) && everyItem;
        }
        return everyItem;
    }
    const double fee = *facility->LongAt(FEE);
    const double contentment = Contentment(*visitor);
    const double maxFee = verdict::LongOr(*facility, MAXFEE, 0) * MaxFeeScale(*visitor);
    const PriceVerdict verdict = JudgePrice(fee, contentment * maxFee);
    if (blog && facility->TestBool(BLOG))
    {
        const std::uint32_t level = verdict::Level(*visitor);
        // A facility better than the visitor asks for may be dear without complaint.
        const float stars = ComputeAttractiveness(facility);
        if (!verdict.tooExpensive || !(stars > static_cast<float>(level)))
        {
            const char* label = verdict.tooExpensive ? "overpriced" : (verdict.cheap ? "underpriced" : "normalpriced");
            AddLabelOnce(facility, label, std::wstring(), verdict::Name(*visitor), static_cast<float>(contentment),
                         level);
        }
    }
    return verdict.tooExpensive;
}

bool EcoSimImpl::RateItemPrices(const GameObjectPtr& visitor, const GameObjectPtr& shop, std::int32_t index, bool blog,
                                const EconomyItemType* knownType)
{
    if (!visitor || !shop || index < 0)
    {
        return false;
    }
    const auto i = static_cast<std::size_t>(index);
    const std::int32_t* fee =
        verdict::EntryAt(*shop, PROVIDEITEMFEELIST, i, &GameObject::HasLongList, &GameObject::LongListAt);
    const std::vector<std::string>* items = verdict::Items(*shop);
    EconomyItemType found;
    if (!fee || !items || i >= items->size() || (!knownType && !verdict::FindItemType((*items)[i], found)))
    {
        return false;
    }
    const EconomyItemType& type = knownType ? *knownType : found;
    const double contentment = Contentment(*visitor);
    const PriceVerdict verdict = JudgePrice(*fee, contentment * type.maxFee * MaxFeeScale(*visitor));
    if (blog && shop->TestBool(BLOG) && (verdict.tooExpensive || verdict.cheap))
    {
        const std::uint32_t level = verdict::Level(*visitor);
        // Only visitors of the item's own class comment on its price, each item once.
        if (static_cast<double>(level) == static_cast<double>(type.attractiveness) &&
            shop->HasWStringList(BLOGTEXTSUBSTITUTIONLIST) && type.name)
        {
            LanguageImpl* language = LANGUAGE();
            language->SelectFolder(L"item");
            // Without language tables the name stands for its text: items stay apart.
            std::wstring itemName = language->GetText(*type.name).textual;
            if (itemName.empty())
            {
                itemName = *type.name;
            }
            const std::vector<std::wstring>& named = *shop->WStringListAt(BLOGTEXTSUBSTITUTIONLIST);
            if (std::find(named.begin(), named.end(), itemName) == named.end())
            {
                AddBlogEntry(shop, verdict.tooExpensive ? "overpriceditem" : "underpriceditem", itemName,
                             verdict::Name(*visitor), static_cast<float>(contentment),
                             static_cast<std::int32_t>(level));
            }
        }
    }
    return verdict.tooExpensive;
}

bool EcoSimImpl::RateEntranceFee(const GameObjectPtr& visitor, const GameObjectPtr& entrance, bool blog,
                                 std::int32_t& acceptedFee)
{
    if (!visitor || !entrance)
    {
        return false;
    }
    const std::int32_t fee = verdict::LongOr(*entrance, FEE, 0);
    const std::int32_t maxFee = verdict::LongOr(*entrance, MAXFEE, 0);
    const std::int32_t capacity = verdict::LongOr(*entrance, MAXVISITOR, 0);
    // A content, well-visited park may ask up to the entrance's maximum fee.
    const Statistic* park = STATISTIC();
    const double draw = static_cast<double>(park->m_animalSatisfaction) * park->m_animals * 0.2 +
                        static_cast<double>(park->m_visitorSatisfaction) * park->m_visitors;
    // An entrance without a capacity counts as full as soon as anything draws visitors (the
    // plain division by 0 gave that for a positive draw and no number otherwise).
    double ratio = capacity > 0 ? draw / capacity : (draw > 0.0 ? 1.0 : 0.0);
    ratio = std::min(ratio, 1.0);
    acceptedFee = std::max(money::Truncate(maxFee * ratio), 1);
    const std::int32_t tolerance = visitor->HasFloat(MAXFEESCALE)
                                       ? money::Truncate(maxFee * static_cast<double>(*visitor->FloatAt(MAXFEESCALE)))
                                       : maxFee;
    const bool tooExpensive = fee > 1 && (fee > acceptedFee || fee > tolerance);
    const bool cheap = !tooExpensive && fee < 0.5 * tolerance && fee < 0.5 * acceptedFee;
    if (blog && entrance->TestBool(BLOG))
    {
        const char* label =
            tooExpensive ? "overpricedentrance" : (cheap ? "underpricedentrance" : "normalpricedentrance");
        if (entrance->HasStringList(BLOGTEXTLABELLIST))
        {
            const std::vector<std::string>& labels = *entrance->StringListAt(BLOGTEXTLABELLIST);
            if (std::find(labels.begin(), labels.end(), label) == labels.end())
            {
                // Read without a test: a visitor type without the level is bad data, and the
                // access reports it.
                const std::uint32_t level = *visitor->ULongAt(ATTRACTIVENESSLEVEL);
                AddLabelOnce(entrance, label, std::wstring(), verdict::Name(*visitor), 0.0f, level);
            }
        }
    }
    return tooExpensive;
}

bool EcoSimImpl::RateAttractiveness(const GameObjectPtr& visitor, const GameObjectPtr& object, bool blog,
                                    std::int32_t need)
{
    if (!visitor || !object)
    {
        return false;
    }
    if (need != 0 && !visitor->HasFloat(NeedCodes::GetKey(NeedKey::Need, need)))
    {
        return false;
    }
    if (need == kGarbageNeed)
    {
        return true;
    }
    if (!visitor->HasULong(ATTRACTIVENESSLEVEL))
    {
        return false;
    }
    const std::uint32_t level = *visitor->ULongAt(ATTRACTIVENESSLEVEL);
    const bool attraction = object->TestBool(SERVICE) || object->TestBool(RIDE) || object->TestBool(ENTERTAINMENT);
    if (attraction && object->HasFloat(ATTRACTIVENESS))
    {
        const float now = ComputeNeedAttractiveness(object, need);
        // A visitor who finds the object below its class, where more items or upgrades would
        // help, says so.
        if (WholeStars(now) < level && ComputeMaxNeedAttractiveness(object, need) > now && blog &&
            object->TestBool(BLOG))
        {
            AddLabelOnce(object, "attractiveness_" + NeedCodes::GetName(need), std::wstring(), verdict::Name(*visitor),
                         verdict::FloatOr(*visitor, SATISFACTION, 1.0f), level);
        }
    }
    return true;
}
