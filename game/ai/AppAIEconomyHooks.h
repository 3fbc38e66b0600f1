#pragma once
// The economy's calls into the AI hub and the visitor AI.
struct EconomyHooks;

void AddAppAIEconomyHooks(EconomyHooks& hooks);
