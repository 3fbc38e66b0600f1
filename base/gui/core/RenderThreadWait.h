#pragma once
// Code that changes what the frame's render thread draws (texts, captions, measuring) waits for
// that thread first: the application's WaitForRenderThread, nothing without an application.
namespace gui
{
// Whether a render thread was running.
bool WaitForGuiRenderThread();
} // namespace gui
