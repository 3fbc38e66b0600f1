#pragma once
// What the frame's drawing and the device reset need of the systems above the application shell
// (graphic system, GUI, cursor, screenshot handler, pie menu, weather), filled by the program
// (game/main) into ApplicationHooks::renderFrame. An empty entry draws or does nothing; an empty
// query answers as a scene without camera, ground cover or wireframe would.
#include <cstdint>
#include <string>

class NiCamera;
class NiRenderer;

// A screenshot the render thread takes at the end of the scene (withGui false) or after the GUI
// pass (withGui true). It is served once: the render thread clears `pending` after writing.
struct ScreenshotRequest
{
    bool pending = false;
    bool withGui = false;
    // The frame is drawn but not presented.
    bool leaveUnpresented = false;
    std::wstring folder;
    std::wstring fileName;
};

struct RenderFrameHooks
{
    // The graphic system's scene-drawing switch; empty: on.
    bool (*sceneDrawingOn)() = nullptr;
    NiCamera* (*masterCamera)() = nullptr;
    // Whether ground and sky dome cover the whole background (wireframe off, ground drawn, the
    // exterior area's ground, sky dome and display switches on).
    bool (*backgroundCovered)() = nullptr;
    bool (*wireframe)() = nullptr;
    // The scene's passes between the clear and the GUI, with the frame open: water parameters,
    // depth map, scene and post-processing. The frame is open again when it returns.
    void (*drawScene)(NiRenderer& renderer, NiCamera& camera, bool screenshotPending) = nullptr;
    // The after-scene pass over the post-processed scene (objects drawn on top), without the
    // highlight while a screenshot is pending; the frame is closed and opened after it.
    void (*drawAfterScene)(NiCamera& camera, bool screenshotPending) = nullptr;
    // The screenshot handler's request (the game's services); null: no screenshots.
    ScreenshotRequest* (*screenshotRequest)() = nullptr;
    // The graphics framework's screenshot writer: saves the current frame as folder/fileName.
    bool (*writeScreenshot)(const std::wstring& folder, const std::wstring& fileName) = nullptr;
    // The pie menu (the game's screens) draws while the GUI manager's pie-menu switch is on.
    void (*drawPieMenu)(NiCamera* camera) = nullptr;
    // The GUI graphic system's pass preparation and the GUI manager's layers.
    void (*drawGui)() = nullptr;
    // The render cursor at a screen position; it draws only while it is in use.
    void (*drawRenderCursor)(std::int32_t x, std::int32_t y) = nullptr;
    // The graphic system's video recorder takes the presented frame.
    void (*captureVideoFrame)() = nullptr;

    // Around a device reset (before = true, then false): the GUI renderer's and the GUI texture
    // manager's device objects, the graphic system's own (false when that fails) and, after, the
    // weather system's device set-up.
    void (*guiRendererDevice)(bool before) = nullptr;
    void (*guiTextureDevice)(bool before) = nullptr;
    bool (*graphicSystemDevice)(bool before) = nullptr;
    bool (*weatherDevice)() = nullptr;
};
