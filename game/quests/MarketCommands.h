#pragma once
// The quest commands on the market of animals and staff and on the location's flags kept by the
// level settings: putting new objects of a type on offer or taking them away ("marketoperation"),
// one new object on offer ("marketaddobject"), the global markets ("marketsetenabled"), disposal
// ("marketsetdisposal") and the locked park level ("setlockedparklevel"). The type comes from
// the object address of AppObjectCommand. Every class saves the keys its load reads.
#include "game/quests/AppObjectCommand.h"

#include <cstdint>
#include <string>

class MarketOperation : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 210;

    MarketOperation() : AppObjectCommand(kTypeCode) {}

    // "put": that many new objects on offer, the kind's limit ignored (its answer); "takeaway":
    // every offered object of the type destroyed (false when none, or when the amount's low byte
    // is 0); "all": the whole offer destroyed (true); any other word: false.
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::string m_category;
    // Only its low byte counts.
    std::uint16_t m_amount = 0;
};

class MarketAddObject : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 211;

    MarketAddObject() : AppObjectCommand(kTypeCode) {}

    // One new object of the type, given the marker, on offer. False, the market untouched, when
    // the type cannot be made or there is no market to take the object (it is destroyed again).
    bool Execute() override;
    // "objectfolder" and "objectname" are required, "objectmarker" optional.
    bool LoadParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);
};

class MarketSetEnabled : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 212;

    MarketSetEnabled() : AppObjectCommand(kTypeCode) {}

    // "animal" or "staff" (exactly) opens or closes that global market; other words change
    // nothing. Always true.
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    bool m_enabled = false;
    std::string m_specialType;
};

class MarketSetDisposal : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 213;

    MarketSetDisposal() : AppObjectCommand(kTypeCode) {}

    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    bool m_enabled = false;
};

class SetLockedParkLevel : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 214;

    SetLockedParkLevel() : AppObjectCommand(kTypeCode) {}

    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    bool m_enabled = false;
};
