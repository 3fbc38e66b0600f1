#pragma once
// The library as a loadable module: its file name, its entry point (exported by ordinal 1, as
// the export "#1") and the registration with the in-process module table.
class iErrorHandler;
class iPathLibrary;

constexpr const wchar_t* kPathFindingModuleName = L"pathEngine";
constexpr const char* kPathFindingEntryExport = "#1";

using PathFindingEntry = iPathLibrary* (*)(iErrorHandler* handler);

// The entry point: attaches the handler and gives the library root (one per process).
iPathLibrary* PathFindingEntryPoint(iErrorHandler* handler);

void RegisterPathFindingModule();
void UnregisterPathFindingModule();
