#pragma once
// The interfaces the path-finding library calls back into the program through.

// Receives the library's complaints. attributes: name/value pairs ended by a null entry, or null.
class iErrorHandler
{
public:
    virtual ~iErrorHandler() = default;
    virtual int Report(const char* type, const char* description, const char* const* attributes) = 0;
};

// Polled during long searches: every GetFrequency() units of work the search asks ShouldStop().
class iQueryCallBack
{
public:
    virtual ~iQueryCallBack() = default;
    virtual int GetFrequency() = 0;
    virtual bool ShouldStop() = 0;
};

// A ground mesh given as triangles over a vertex list.
class iFaceVertexMesh
{
public:
    virtual ~iFaceVertexMesh() = default;
    virtual int faces() const = 0;
    virtual int vertices() const = 0;
    virtual int vertexIndex(int face, int corner) const = 0;
    virtual int vertexX(int vertex) const = 0;
    virtual int vertexY(int vertex) const = 0;
    virtual float vertexZ(int vertex) const = 0;
    // Attribute 0 is the surface type; -1 means "not given".
    virtual int faceAttribute(int face, int attribute) const = 0;
};

// Receives bytes the library writes (paths).
class iOutputStream
{
public:
    virtual ~iOutputStream() = default;
    virtual void Append(const char* data, unsigned long size) = 0;
};
