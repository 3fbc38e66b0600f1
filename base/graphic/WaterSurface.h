#pragma once
// The water surface object with its mirror object. So far its start, its mirror flag and its
// shader and device hooks; the surface geometry comes with the park's surroundings.
class GraphicObject;

class WaterSurface
{
public:
    // Nothing to build yet: true.
    bool Initialize()
    {
        m_initialized = true;
        return true;
    }
    bool IsInitialized() const { return m_initialized; }
    bool InitializeShaders() { return m_initialized; }
    // The graphic the surface mirrors, or the default one when null.
    void SetMirrorObject(GraphicObject* object)
    {
        m_mirrorObject = object;
        mirrorFlag = object != nullptr;
    }
    GraphicObject* GetMirrorObject() const { return m_mirrorObject; }
    bool mirrorFlag = false;

private:
    GraphicObject* m_mirrorObject = nullptr;
    bool m_initialized = false;
};
