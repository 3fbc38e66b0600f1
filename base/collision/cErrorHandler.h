#pragma once
// Writes the path-finding library's complaints to the program's logs: assertions to the console
// log, everything else (translated) to the error log.
#include "platform/pathfinding/PathCallbacks.h"

class cErrorHandler : public iErrorHandler
{
public:
    int Report(const char* type, const char* description, const char* const* attributes) override;
};

// The program's one error handler, made on first use.
cErrorHandler* PathErrorHandler();
