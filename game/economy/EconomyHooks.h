#pragma once
// Calls of the economy into modules above it (the level settings, the AI hub), installed once at
// start-up. An empty member answers as the least setting would: no unlimited credit line.
#include <functional>

struct EconomyHooks
{
    // Whether the current location lends without limit ("unlimitedcreditline"): then no account
    // type is ever blocked.
    std::function<bool()> hasUnlimitedCreditLine;
};

void InstallEconomyHooks(const EconomyHooks& hooks);
const EconomyHooks& GetEconomyHooks();
