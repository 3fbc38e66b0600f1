#pragma once
// The quest commands that change how addressed objects stand in the world: "objectlink" cuts
// every link of the targets and links each to one interactor, "objectenterlocation" records the
// current state and location in the targets and brings them in through an entrance, and
// "introducedisease" gives a disease to one active animal of a kind, drawn with the shared
// generator. The targets are AppObjectCommand's address; "objectnumber" limits them (0: all).
#include "base/GameObject/KeyId.h"
#include "game/quests/AppObjectCommand.h"

#include <cstdint>
#include <string>

class ObjectLink : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 206;

    ObjectLink() : AppObjectCommand(kTypeCode) {}

    // Unlinks each target from everything, then links it with the interactor (by marker, else by
    // name, within "interactorfolder"; none without a folder). Always true.
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_interactorName;
    std::wstring m_interactorFolder;
    std::wstring m_interactorMarker;
};

class ObjectEnterLocation : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 207;

    ObjectEnterLocation() : AppObjectCommand(kTypeCode) {}

    // Each target takes the current state and its location (empty outside a location state),
    // enters through a portal or the entrance named or marked "entrancemarker" (actors only) and
    // is activated when it is not active. Always true.
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_entranceMarker;
};

class IntroduceDisease : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 208;

    IntroduceDisease() : AppObjectCommand(kTypeCode) {}

    // One of the active animals whose KIND is "objectkind" (exactly), drawn uniformly, gets the
    // disease "value". The address keys play no part. Always true.
    bool Execute() override;
    // "value" optional ("0"), "objectkind" required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    KeyId m_diseaseKey = 0;
    std::string m_value = "0";
    std::string m_objectKind;
};
