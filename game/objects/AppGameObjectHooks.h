#pragma once
// Calls of the game object layer into modules above it, installed once at start-up (empty: they
// do nothing).
class GameObjectPtr;

struct AppGameObjectHooks
{
    // An object is about to be destroyed: the undo system keeps a copy of it (paid: its price was
    // booked with the destruction).
    bool (*recordDestroyedObject)(const GameObjectPtr& object, bool paid) = nullptr;
};

void InstallAppGameObjectHooks(const AppGameObjectHooks& hooks);
const AppGameObjectHooks& GetAppGameObjectHooks();
