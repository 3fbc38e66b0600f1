/*
 * Publishes the path library's entry point in the module table and takes it out again; each call
 * of that entry passes its handler to the one library instance and returns that instance.
 */
#include "platform/pathfinding/PathFindingModule.h"

#include "platform/pathfinding/LibraryImpl.h"
#include "platform/win32/ModuleTable.h"

iPathLibrary* PathFindingEntryPoint(iErrorHandler* handler)
{
    pathfinding::LibraryImpl& library = pathfinding::LibraryImpl::Instance();
    library.attachErrorHandler(handler);
    return &library;
}

void RegisterPathFindingModule()
{
    win32::RegisterModule(kPathFindingModuleName,
                          {{kPathFindingEntryExport, reinterpret_cast<FARPROC>(&PathFindingEntryPoint)}});
}

void UnregisterPathFindingModule()
{
    win32::UnregisterModule(kPathFindingModuleName);
}
