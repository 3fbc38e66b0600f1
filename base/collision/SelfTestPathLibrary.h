#pragma once
// The program's check of a freshly loaded path-finding library on a small test mesh. A failing
// check hands ("NonFatal", message) to the handler and gives false; a wrong version gives false
// silently.
class iErrorHandler;
class iPathLibrary;

bool SelfTestPathLibrary(iPathLibrary* root, iErrorHandler* handler);
