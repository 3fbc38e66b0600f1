#pragma once
// Calls of the game's services into modules above them (the terrain layer, the AI hub, the
// marketplace), installed once at start-up from game/main. Each entry is reached through the
// wrapper below it, which gives the entry's empty answer when nothing is installed.
#include "platform/win32/HookTable.h"

#include <cstdint>
#include <string>

class XMLDocument;

struct ServicesHooks : HookTable<ServicesHooks>
{
    // AppTerrain::Load and AppTerrain::Save: the terrain block of a game document. Empty: no
    // terrain layer, so nothing is read or written (true).
    bool (*loadTerrain)(XMLDocument& document) = nullptr;
    bool (*saveTerrain)(XMLDocument& document) = nullptr;
    // Whether AppTerrain::Load would take the document's terrain block (nothing changes).
    // Empty: true.
    bool (*checkTerrain)(XMLDocument& document) = nullptr;
    // AppTerrain::ResetGameSystems: everything a level starts over with before it is loaded.
    // Empty: only the services' own state starts over (message log, level settings) and the
    // game objects are removed.
    void (*resetGameSystems)() = nullptr;
    // MarketplaceController::EnsureMarketObject. Empty: nothing.
    void (*ensureMarketObject)() = nullptr;
    // MarketplaceController::IsInMarket: whether the market object's inventory holds
    // the object (its name then goes without a running number). Empty: false.
    bool (*isInMarket)(std::uint32_t objectId) = nullptr;
    // What the AI hub starts over with after a load: its update-call counter and the AI ticks
    // the timer produced before the load. Empty: nothing.
    void (*resetAIAfterLoad)() = nullptr;
    // EmitterController::EmitForGlobalMinimums: every emitter type is brought up to its global
    // minimum after a saved game was loaded. Empty: nothing.
    void (*emitForGlobalMinimums)() = nullptr;
    // TestImpl::CheckForInvalidAttachments: attachments a broken save left without a parent are
    // removed after a load. Empty: nothing.
    void (*checkAttachments)() = nullptr;
    // SetLocationState: the player goes to the state that loads the level file (at the next
    // tick of the state machine). Empty: no state to go to (false).
    bool (*requestLocationState)(const std::wstring& levelPath, const std::wstring& title,
                                 const std::string& stateName) = nullptr;
};

// The entries as the services call them, each with the empty answer named above.
bool LoadTerrainBlock(XMLDocument& document);
bool SaveTerrainBlock(XMLDocument& document);
bool CheckTerrainBlock(XMLDocument& document);
void ResetGameSystemsForLevel();
void EnsureMarketObject();
bool IsInMarket(std::uint32_t objectId);
void ResetAIAfterLoad();
void EmitForGlobalMinimums();
void CheckAttachmentsAfterLoad();
bool RequestLocationState(const std::wstring& levelPath, const std::wstring& title, const std::string& stateName);
