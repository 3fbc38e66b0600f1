#pragma once
// The commands with which a quest sets the park's money and weather: the deposit set to an
// amount ("systemecosimsetdeposit") or moved by one ("systemecosimtransaction"), both booked as
// income on no account type; and the weather ("systemweathersim") taken from a weather settings
// file or pinned at a value, at once when "initialize" is set. Every Execute answers true.
#include "base/quest/Command.h"

#include <cstdint>
#include <string>

class SystemEcoSimSetDeposit : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 103;

    SystemEcoSimSetDeposit() : Command(kTypeCode) {}

    // The deposit becomes the amount; an equal deposit books nothing.
    bool Execute() override;
    // "amount" (long), required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::int32_t m_amount = 0;
};

class SystemEcoSimTransaction : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 104;

    SystemEcoSimTransaction() : Command(kTypeCode) {}

    // The deposit moves by the amount (held at the 64-bit range's ends).
    bool Execute() override;
    // "amount" (long), required.
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::int32_t m_amount = 0;
};

class SystemWeatherSim : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 106;

    SystemWeatherSim() : Command(kTypeCode) {}

    // With a file, the simulation starts afresh from that weather settings file (a file that
    // names no data object of the store is logged and changes nothing); else the weather's
    // least and greatest value both become the value. Then, with initialize, the simulation
    // jumps to its weather and a new temperature at once.
    bool Execute() override;
    // "file" (string), else "value" (float, required without a file); "initialize" optional.
    bool LoadParameters(XMLDocument* document) override;
    // "file" when one was given, else "value"; then "initialize".
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    bool m_fileGiven = false;
    bool m_initialize = false;
    std::wstring m_file;
    float m_value = 0.0f;
};
