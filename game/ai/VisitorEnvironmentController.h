#pragma once
// The "visitorenvironment" controller: how a visitor rates what it sees around it.
#include "base/ai/AIController.h"

class VisitorEnvironmentController : public AIController
{
};
