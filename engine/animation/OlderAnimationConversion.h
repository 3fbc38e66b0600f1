#pragma once
// Files older than 10.1.0.104 kept look-at, roll and path animation in controllers of their own;
// after such a file loads, its scene objects' controllers are rewritten into the current form.
// Each older controller class brings its converter in the table of OlderAnimationConversion.cpp.
class NiObject;
class NiStream;

// The post-load step: nothing for newer files or for objects that are not named objects;
// otherwise each scene object's controllers, then each child's.
void ConvertOlderAnimation(NiStream& stream, NiObject* topObject);
