#pragma once
// The staff kinds over the AI hub: members with the skills a test names, job objects with a flag
// and a DECAY, the work area answered by the test (everything inside unless listed as outside),
// and the labels of the local messages a status call posted.
#include "HubFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/services/MessageSystem.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A staff kind whose work area holds every object but those listed as outside.
template <class Kind> class AreaStaff : public Kind
{
public:
    bool IsObjectInInfluence(const GameObjectPtr&, const GameObjectPtr& other) override
    {
        return !outside.contains(other->GetId());
    }
    std::set<std::uint32_t> outside;
};

class StaffKindFixture : public HubFixture
{
protected:
    // A member of the kind whose learned and switched-on skills are those named, with empty work
    // lists (objects and animals).
    GameObjectPtr Member(const char* kind, const std::vector<std::string>& skills)
    {
        GameObjectPtr member = MakeObject(m_nextId++);
        member->AddBool("staff", true);
        member->AddString("kind", kind);
        member->AddStringList("skilllist", skills);
        member->AddFloatList("skillprogresslist", std::vector<float>(skills.size(), 1.0f));
        member->AddBoolList("skillactivelist", std::vector<bool>(skills.size(), true));
        member->AddAnimCode("animation", 0);
        member->AddFloat("movetime", 0.0f);
        member->AddULongList("listwork", {});
        member->AddFloatList("listworkvalue", {});
        member->AddULongList("listworkactor", {});
        member->AddFloatList("listworkactorvalue", {});
        return member;
    }
    // An active object with the bool flag (none when empty); DECAY when decay is a number.
    GameObjectPtr Thing(const char* flag, std::optional<float> decay)
    {
        GameObjectPtr thing = MakeObject(m_nextId++);
        thing->AddBool("active", true);
        if (*flag)
        {
            thing->AddBool(flag, true);
        }
        if (decay)
        {
            thing->AddFloat("decay", *decay);
        }
        return thing;
    }
    // The member's object list (LISTWORK) or animal list (LISTWORKACTOR) with its values; a null
    // object stands for an id nobody has.
    static void SetJobs(const GameObjectPtr& member, bool animals, const std::vector<GameObjectPtr>& jobs,
                        std::vector<float> values)
    {
        std::vector<std::uint32_t>& ids = *member->ULongListAtByName(animals ? "listworkactor" : "listwork");
        ids.clear();
        for (const GameObjectPtr& job : jobs)
        {
            ids.push_back(job ? job->GetId() : 999999u);
        }
        *member->FloatListAtByName(animals ? "listworkactorvalue" : "listworkvalue") = std::move(values);
    }
    // The labels of the member's local messages after a status call with that maximum.
    template <class Kind>
    static std::vector<std::wstring> Messages(Kind& kind, const GameObjectPtr& member, std::int32_t maximum)
    {
        kind.UpdateStatusMessages(member, maximum);
        std::vector<std::wstring> labels;
        if (const auto* list = MESSAGESYSTEM()->GetObjectMessageList(member->GetId()))
        {
            for (const auto& message : *list)
            {
                labels.push_back(message.label);
            }
        }
        return labels;
    }
    // The console lines that name the item as missing for the log name.
    static int MissingItemLines(const std::wstring& logName, const std::wstring& item)
    {
        return Count(console, logName + L": could not equip item (" + item + L"), item is not in inventory");
    }
    static float Decay(const GameObjectPtr& object) { return *object->FloatAt(DECAY); }
    static bool Exists(std::uint32_t id) { return static_cast<bool>(GAMEOBJECTMANAGER()->ObjectOrNull(id)); }

    std::uint32_t m_nextId = 1;
};
