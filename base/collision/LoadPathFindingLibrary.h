#pragma once
// Loads the path-finding library by name and hands back its root. A missing library or entry
// point is shown in two message boxes (what failed, then the error code) and gives null.
class iErrorHandler;
class iPathLibrary;

iPathLibrary* LoadPathFindingLibrary(iErrorHandler* handler);
