#pragma once
// Periodic objectives about one addressed game object: ObjectLinked (the object is linked, or
// its first link is a given interactor, or not), ObjectNearObject (an active interactor comes
// closer than a distance over the ground) and ObjectInStateAndLocation (the game is in a named
// state, at a named location when one is given, while the object exists and is active).
#include "base/GameObject/GameObjectPtr.h"
#include "game/quests/PeriodicObjective.h"

#include <cstdint>
#include <string>

class ObjectLinked : public PeriodicObjective
{
public:
    static constexpr std::int32_t kTypeCode = 417;

    ObjectLinked() : PeriodicObjective(kTypeCode, true, "ObjectLinked::Update") {}

    bool IsFullfilled() override;
    // All keys optional: "interactormarker", "interactorname", "interactorfolder", "once",
    // "linkstate", "updateticks".
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;

    // Without an interactor: whether the object has links (a missing object has none), as the
    // link state asks. With one: whether the object's first link is the interactor; a missing
    // interactor gives the opposite of the link state.
    bool CheckLink();

    static Objective* Create();

    std::wstring m_interactorName;
    std::wstring m_interactorFolder;
    std::wstring m_interactorMarker;
    bool m_once = true;
    bool m_linkState = true;

protected:
    bool CheckPeriodic() override { return CheckLink(); }
};

class ObjectNearObject : public PeriodicObjective
{
public:
    static constexpr std::int32_t kTypeCode = 419;

    ObjectNearObject() : PeriodicObjective(kTypeCode, true, "ObjectNearObject::Update") {}

    // The label's text with the name of the interactor looked at last.
    std::wstring GetText() override;
    // "interactormarker", else "interactorname" (required then), "interactorfolder" and
    // "distance" required, "updateticks" optional.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    // "updateticks" only from 2 up.
    bool SaveParameters(XMLDocument* document, bool definition) override;

    static Objective* Create();

    std::wstring m_interactorMarker;
    std::wstring m_interactorName;
    std::wstring m_interactorFolder;
    float m_distance = 100.0f;
    std::wstring m_nearObjectName;

protected:
    // Looks at the interactor candidates in order; the first active one nearer than the distance
    // fulfils the objective for good. A NaN or negative distance is never undercut.
    void OnTimer() override;
    bool CheckPeriodic() override { return false; }
};

class ObjectInStateAndLocation : public PeriodicObjective
{
public:
    static constexpr std::int32_t kTypeCode = 420;

    ObjectInStateAndLocation() : PeriodicObjective(kTypeCode, true, "ObjectInStateAndLocation::Update") {}

    // "state" required; "location", "updateticks" optional.
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;

    bool CheckState();

    static Objective* Create();

    std::wstring m_location;
    std::string m_state;

protected:
    bool CheckPeriodic() override { return CheckState(); }
};
