// What bothers a visitor: one symbol over its head on every update, or the lines of its
// information panel on request.
#include "game/ai/VisitorAIController.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/ActorNeedQueries.h"
#include "game/ai/AnimalAIController.h"
#include "game/objects/AppGameObject.h"
#include "game/services/MessageSystem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The needs whose shortfall tells that a visitor without money goes without.
constexpr std::array<NeedCode, 6> kStatusMoneyNeeds = {37, 36, 405, 52, 35, 40};

// Each char is copied into one wchar_t without any decoding, so the result is right only for plain
// ASCII text such as simple label names.
std::wstring StatusWiden(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Where the statuses go: the indication takes the first and ends the update; the local messages
// take up to the requested number.
class VisitorStatusSink
{
public:
    // A maximum of 0 selects the indication; a positive one is the number of local messages
    // wanted. Negative values are turned away by UpdateStatusMessages before a sink is made.
    VisitorStatusSink(const GameObjectPtr& visitor, std::int32_t maximum) : m_visitor(visitor), m_maximum(maximum) {}

    bool IsIndication() const { return m_maximum == 0; }
    bool ShowedAny() const { return m_shown > 0; }

    // True when nothing more is to be shown.
    bool Show(const std::wstring& label, float value, bool withValue)
    {
        if (IsIndication())
        {
            AppGameObject::UpdateIndication(label, m_visitor, withValue ? value : 0.0f, NiPoint3(0.0f, 0.0f, 0.0f));
            ++m_shown;
            // The indication has room for one symbol, so the caller is told to stop at once.
            return true;
        }
        if (withValue)
        {
            AnimalAIController::AddLocalMessageWithValue(MESSAGESYSTEM(), label, m_visitor->GetId(), value);
        }
        else
        {
            MESSAGESYSTEM()->AddObjectMessage(label, m_visitor->GetId());
        }
        return Count();
    }

    // A local message with another object's name (message mode only).
    bool ShowWithName(const std::wstring& label, const std::wstring& name)
    {
        if (IsIndication())
        {
            // The indication shows the label alone; the name is dropped.
            return Show(label, 0.0f, false);
        }
        MESSAGESYSTEM()->AddObjectMessageWithParams(label, name, m_visitor->GetId());
        return Count();
    }

    // A local message whose label is translated in the folder "disease" (message mode only).
    void ShowDisease(const std::wstring& disease)
    {
        if (IsIndication())
        {
            return;
        }
        // The folder has to be selected before the message is added. Without a LanguageImpl the
        // message is still added, only no folder is chosen.
        if (SingletonExists<LanguageImpl>())
        {
            LANGUAGE()->SelectFolder(L"disease");
        }
        MESSAGESYSTEM()->AddObjectMessage(disease, m_visitor->GetId());
        Count();
    }

private:
    // True once the requested number is reached: with a maximum of 3 the first two messages return
    // false and the third returns true, which ends the caller's search.
    bool Count()
    {
        ++m_shown;
        return m_shown >= m_maximum;
    }

    GameObjectPtr m_visitor;
    std::int32_t m_maximum;
    std::int32_t m_shown = 0;
};

// Null when the visitor has no satisfaction for the need. The callers differ here: the busy check
// takes a missing value as 0, while the money and need checks skip it. The visitor itself must not
// be null.
const float* StatusSatisfactionOf(const GameObjectPtr& visitor, NeedCode need)
{
    return FindValue<VariableMap::Float>(*visitor, NeedCodes::GetKey(NeedKey::Sat, need));
}

// The interactor serves the need where the visitor stands: it offers it, or it is the door of a
// building that does.
bool IsNeedServedAtStatusInteractor(const GameObjectPtr& interactor, NeedCode need)
{
    if (!interactor)
    {
        return false;
    }
    const KeyId offer = NeedCodes::GetKey(NeedKey::Offer, need);
    if (interactor->HasFloat(offer))
    {
        return true;
    }
    // Only a door passes the question on to its building; anything else has to offer the need
    // itself.
    if (!interactor->TestBool(DOOR))
    {
        return false;
    }
    const GameObjectPtr building = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(interactor, BUILDING, 0));
    return building && building->HasFloat(offer);
}

// The visitor has no money left for what it lacks most.
bool IsShortOfMoneyForNeeds(const GameObjectPtr& visitor)
{
    // The flag alone is not enough: one of the listed needs must also be lacking, so a visitor
    // without money but with its needs met is not reported here.
    if (!visitor->TestBool(MONEYRUNOUT))
    {
        return false;
    }
    for (const NeedCode need : kStatusMoneyNeeds)
    {
        const float* satisfaction = StatusSatisfactionOf(visitor, need);
        // The limit is strict: 0.49 counts as a lack, 0.5 does not. A need the visitor does not
        // have is passed over.
        if (satisfaction && *satisfaction < 0.5f)
        {
            return true;
        }
    }
    return false;
}

// One row of the ratings table: the label is shown when the visitor has the key and its value is
// strictly under the limit. With a limit of 1.0 even 0.99 is reported.
struct VisitorRatingStatus
{
    const wchar_t* label;
    KeyId key;
    float below;
};
} // namespace

// The order of the checks is the order of importance. A threat, a disease or a lack of money ends
// the update alone, even when more messages were asked for; needs, waiting and ratings add up
// until the sink says that it is full.
void VisitorAIController::UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum)
{
    if (!object || maximum < 0)
    {
        return;
    }
    VisitorStatusSink sink(object, maximum);
    const std::uint32_t* interactorId = FindValue<VariableMap::ULong>(*object, INTERACTORID);
    const GameObjectPtr interactor = interactorId ? GAMEOBJECTMANAGER()->ObjectOrNull(*interactorId) : GameObjectPtr();
    if (sink.IsIndication())
    {
        // The empty label goes out first, so that a symbol from an earlier update does not stay
        // when none of the checks below shows one.
        AppGameObject::UpdateIndication(std::wstring(), object, 0.0f, NiPoint3(0.0f, 0.0f, 0.0f));
        // What the visitor is busy with comes first: a need it is being served for but still lacks.
        const AnimCode* animation = FindValue<VariableMap::AnimCode>(*object, ANIMATION);
        const NeedCode busy = animation ? NeedCodes::GetNeedOfAnimation(*animation) : 0;
        if (busy != 0 && IsFirstPassNeed(busy))
        {
            const float* satisfaction = StatusSatisfactionOf(object, busy);
            // Here a missing satisfaction counts as 0, so the need is shown.
            if (!satisfaction || *satisfaction < 0.5f)
            {
                sink.Show(StatusWiden(NeedCodes::GetName(busy)), satisfaction ? *satisfaction : 0.0f, true);
                return;
            }
        }
    }
    else
    {
        // The messages are rebuilt from nothing on each request; without this the old lines would
        // stay beside the new ones.
        MESSAGESYSTEM()->ClearObjectMessages(object->GetId());
    }

    // An id whose object can no longer be found does not end the update; the checks below still
    // run.
    if (const std::uint32_t threatId = FindEscapeTarget(object))
    {
        if (const GameObjectPtr threat = GAMEOBJECTMANAGER()->ObjectOrNull(threatId))
        {
            const std::wstring* name = FindValue<VariableMap::WString>(*threat, OBJECTNAME);
            sink.ShowWithName(L"threat", name ? *name : std::wstring());
            return;
        }
    }
    if (HasDisease(object))
    {
        // The string is dereferenced without a test of its own, so this line relies on HasDisease
        // having been asked first.
        sink.ShowDisease(StatusWiden(*object->StringAt(DISEASE)));
        return;
    }
    if (IsShortOfMoneyForNeeds(object))
    {
        sink.Show(L"money", 0.0f, false);
        return;
    }
    if (const std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(*object, NEEDLIST))
    {
        for (const NeedCode need : *needs)
        {
            // A need served where the visitor stands is left out, since it is about to be met. The
            // order of NEEDLIST decides which need is shown first.
            if (need == 0 || !IsFirstPassNeed(need) || IsNeedServedAtStatusInteractor(interactor, need))
            {
                continue;
            }
            const float* satisfaction = StatusSatisfactionOf(object, need);
            // Show runs only for a need below 0.5, and the loop ends only when it returns true; in
            // message mode further needs follow until the maximum is reached.
            if (satisfaction && *satisfaction < 0.5f &&
                sink.Show(StatusWiden(NeedCodes::GetName(need)), *satisfaction, true))
            {
                return;
            }
        }
    }
    const float wait = WaitSatisfaction(object);
    if (wait < 0.5f && sink.Show(L"wait", wait, true))
    {
        return;
    }
    if (!object->TestBool(RIOTER))
    {
        // The order matters: the indication shows the first rating under its limit, and a small
        // maximum cuts off the later rows. The table is static, so it is built once and shared by
        // all visitors.
        static const std::array<VisitorRatingStatus, 11> ratings = {{
            {L"lowanimalworld", ANIMALWORLD, 0.5f},
            {L"diversitycomfort", SATDIVERSITYCOMFORT, 1.0f},
            {L"diversitydrink", SATDIVERSITYDRINK, 1.0f},
            {L"diversityeat", SATDIVERSITYEAT, 1.0f},
            {L"diversitysweetie", SATDIVERSITYSWEETIE, 1.0f},
            {L"diversityshopping", SATDIVERSITYSHOPPING, 1.0f},
            {L"diversityride", SATDIVERSITYRIDE, 0.5f},
            {L"diversityanimal", SATANIMALDIVERSITY, 1.0f},
            {L"satdecoration", SATDECORATION, 0.5f},
            {L"satplants", SATPLANTS, 0.5f},
            {L"cleanness", SATCLEANNESS, 0.5f},
        }};
        for (const VisitorRatingStatus& rating : ratings)
        {
            const float* value = FindValue<VariableMap::Float>(*object, rating.key);
            if (value && *value < rating.below && sink.Show(rating.label, *value, true))
            {
                return;
            }
        }
    }
    // Only the panel gets this line; for the indication the empty label set at the start remains.
    if (!sink.IsIndication() && !sink.ShowedAny())
    {
        MESSAGESYSTEM()->AddObjectMessage(L"happy", object->GetId());
    }
}
