#pragma once
// Objectives the quest system's check asks directly, without timer or events: ObjectSelected
// (the player's focused object is the addressed one), IsRing (the addressed object lies on a
// closed ring of linked objects that carry a flag) and ContainsGate (the objects linked with the
// addressed one, directly or through others, include a gate).
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "game/quests/AppObjectObjective.h"

#include <cstdint>
#include <string>

class ObjectSelected : public AppObjectObjective
{
public:
    static constexpr std::int32_t kTypeCode = 421;

    ObjectSelected() : AppObjectObjective(kTypeCode, false) {}

    // True while the focused object is the addressed one: by its marker when it has one and is
    // active, else by folder and name. Only a true answer sets the fulfilled flag.
    bool IsFullfilled() override;
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    // The label's text with the addressed object's display name (looked up once).
    std::wstring GetText() override;
    // "objectname" optional, also beside a marker.
    bool LoadParameters(XMLDocument* document, bool definition) override;

    static Objective* Create();

    std::wstring m_selectedText;
    bool m_textCached = false;
};

// The shared part of IsRing and ContainsGate: the key of "hashkey" (required) and the addressed
// object.
class LinkShapeObjective : public AppObjectObjective
{
public:
    explicit LinkShapeObjective(std::int32_t typeCode) : AppObjectObjective(typeCode, false) {}

    bool IsFullfilled() override;
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    std::wstring GetText() override;
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;

    KeyId m_keyId = 0;
    std::string m_hashKey;

protected:
    // The shape test of the found object.
    virtual bool Test(const GameObjectPtr& object) = 0;
};

class IsRing : public LinkShapeObjective
{
public:
    static constexpr std::int32_t kTypeCode = 422;

    IsRing() : LinkShapeObjective(kTypeCode) {}

    static Objective* Create();

protected:
    bool Test(const GameObjectPtr& object) override;
};

class ContainsGate : public LinkShapeObjective
{
public:
    static constexpr std::int32_t kTypeCode = 423;

    ContainsGate() : LinkShapeObjective(kTypeCode) {}

    static Objective* Create();

protected:
    bool Test(const GameObjectPtr& object) override;
};
