#pragma once
// The "visitorhome" controller of a park entrance: it lets visitors in.
#include "base/ai/AIController.h"

class VisitorHomeController : public AIController
{
};
