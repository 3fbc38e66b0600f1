#pragma once
// The names scene files may use, each mapped to the function that creates an object of that
// class, and the callbacks the scene-file stream runs after every load.
class NiObject;
class NiStream;

using CreateFunction = NiObject* (*)();
using PostLoadCallback = void (*)(NiStream& stream, NiObject* topObject);

void CreateClassRegistry();
void DestroyClassRegistry();

// A name that is present gets the new function.
void RegisterCreateFunction(const char* className, CreateFunction function);
void UnregisterCreateFunction(const char* className);
bool IsCreateFunctionRegistered(const char* className);
// Null when the name is not registered.
NiObject* CreateObjectByClassName(const char* className);

void RegisterPostLoadCallback(PostLoadCallback callback);
void UnregisterPostLoadCallback(PostLoadCallback callback);
// Calls every registered callback, in registration-slot order, with the object.
void RunPostLoadCallbacks(NiStream& stream, NiObject* topObject);
bool HasPostLoadCallbacks();
