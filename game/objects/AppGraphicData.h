#pragma once
// What the game adjusts in graphic-data entries as they load: actors get their enter and leave
// animations prepared relative to their root node and never draw their "ride" node; models get
// a white ambient colour. The graphic data calls these through its entry-callback slots.
class GraphicData;
class GraphicDataEntry;

class AppGraphicData
{
public:
    AppGraphicData() = default;
    ~AppGraphicData();
    AppGraphicData(const AppGraphicData&) = delete;
    AppGraphicData& operator=(const AppGraphicData&) = delete;

    // Puts PrepareAnimations in the graphic data's slot of actor entries, then ResetAmbientColour
    // in that of model entries (the graphic data owns the callbacks).
    void Install(GraphicData& graphicData);
    // Null entries and entries without scene or stream are left as they are.
    void PrepareAnimations(GraphicDataEntry* const entry);
    void ResetAmbientColour(GraphicDataEntry* const entry);
};

AppGraphicData* APPGRAPHICDATA();

struct GraphicHooks;
// The indication system's create, activate and destroy hooks: its indication objects are game
// objects of this layer.
void AddIndicationObjectHooks(GraphicHooks& hooks);
