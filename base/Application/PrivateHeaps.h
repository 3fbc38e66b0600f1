#pragma once
// The three private heaps of long-lived game data, apart from the general heap so that their
// blocks never mix with short-lived ones: the user manager and the economy; the graphic system;
// graphic objects, screens, the editor and the game services. Each is made on first use and
// kept for the run (the shutdown registry releases it).
#include "base/Application/MemAlloc.h"

class UserEconomyHeap : public MemAlloc
{
public:
    ~UserEconomyHeap() override;
};

class GraphicSystemHeap : public MemAlloc
{
public:
    ~GraphicSystemHeap() override;
};

class GraphicObjectsHeap : public MemAlloc
{
public:
    ~GraphicObjectsHeap() override;
};

UserEconomyHeap* USERECONOMYHEAP();
GraphicSystemHeap* GRAPHICSYSTEMHEAP();
GraphicObjectsHeap* GRAPHICOBJECTSHEAP();
