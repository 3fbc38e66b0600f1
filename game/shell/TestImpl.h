#pragma once
// The game's in-park input and checks. What exists so far is the check that runs after a park
// was loaded; the input actions come with the park's controls.
class TestImpl
{
public:
    // Node and texture-layer attachments without a parent (PARENTID 0) that no object lists as
    // its child, limb, layer or inventory entry are left over from a broken save: each is logged
    // and destroyed (not sold, recorded for undo), then their number is logged.
    static void CheckForInvalidAttachments();
};
