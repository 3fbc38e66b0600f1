/*
 * Runs SelfTestPathLibrary against the real path library and against wrappers around it that
 * change one answer at a time. Tests that need a library register the module, load the root with a
 * local recording handler, run the self-test, then release everything and detach the handler. The
 * wrappers forward the remaining calls to the same real root, so a failure can be traced to the
 * one answer that was changed. The handler's list of reports shows what the self-test said, beside
 * its true or false result.
 */
#include "base/collision/SelfTestPathLibrary.h"

#include "base/collision/LoadPathFindingLibrary.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RecordingHandler : public iErrorHandler
{
public:
    // Joins type and description into one string, so a test can compare whole reports, such as
    // "NonFatal: newShape() returned 0.". The third argument is ignored.
    int Report(const char* type, const char* description, const char* const*) override
    {
        reports.push_back(std::string(type) + ": " + description);
        return 0;
    }
    std::vector<std::string> reports;
};

// A root that claims another interface version.
class VersionedRoot : public iPathLibrary
{
public:
    // Keeps a plain pointer without owning it: the real root must outlive the wrapper, and
    // destroying the wrapper releases nothing.
    VersionedRoot(iPathLibrary* real, int major, int minor) : m_real(real), m_major(major), m_minor(minor) {}
    const char* versionString() const override { return "test"; }
    int majorVersion() const override { return m_major; }
    int minorVersion() const override { return m_minor; }
    void attachErrorHandler(iErrorHandler* handler) override { m_real->attachErrorHandler(handler); }
    iErrorHandler* errorHandler() const override { return m_real->errorHandler(); }
    void releaseEverything() override { m_real->releaseEverything(); }
    void setSearchTuning(int a, int b) override { m_real->setSearchTuning(a, b); }
    bool isValidOutline(int n, const std::int32_t* c) const override { return m_real->isValidOutline(n, c); }
    iAgentShape* newShape(int n, const std::int32_t* c) override { return m_real->newShape(n, c); }
    iMesh* buildMeshFromFaces(const iFaceVertexMesh* const* m, int n, PathOptions o) override
    {
        return m_real->buildMeshFromFaces(m, n, o);
    }
    iMesh* loadMeshFromBuffer(const char* f, const char* d, std::uint32_t s, PathOptions o) override
    {
        return m_real->loadMeshFromBuffer(f, d, s, o);
    }

private:
    iPathLibrary* m_real;
    int m_major;
    int m_minor;
};

// A root that makes no shapes or loads no meshes.
class RefusingRoot : public VersionedRoot
{
public:
    // Claims 5.3, the lowest version the self-test accepts, so a run gets past the version check
    // and reaches the refused call.
    RefusingRoot(iPathLibrary* real, bool shapes, bool meshes)
        : VersionedRoot(real, 5, 3), m_shapes(shapes), m_meshes(meshes)
    {
    }
    iAgentShape* newShape(int n, const std::int32_t* c) override
    {
        // The qualified call picks the forwarding base version; an unqualified one would call this
        // override again without end.
        return m_shapes ? VersionedRoot::newShape(n, c) : nullptr;
    }
    iMesh* loadMeshFromBuffer(const char* f, const char* d, std::uint32_t s, PathOptions o) override
    {
        return m_meshes ? VersionedRoot::loadMeshFromBuffer(f, d, s, o) : nullptr;
    }

private:
    bool m_shapes;
    bool m_meshes;
};
} // namespace

TEST(SelfTestPathLibrary, OurLibraryPassesEveryStep)
{
    RegisterPathFindingModule();
    RecordingHandler handler;
    iPathLibrary* root = LoadPathFindingLibrary(&handler);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(SelfTestPathLibrary(root, &handler));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(handler.reports.empty()) << handler.reports.front();
    // The self-test leaves nothing behind and can run again.
    EXPECT_TRUE(SelfTestPathLibrary(root, &handler));
    root->releaseEverything();
    // The handler lives on this test's stack, so the root must let go of it before the test
    // returns.
    root->attachErrorHandler(nullptr);
}

TEST(SelfTestPathLibrary, VersionsOtherThanFivePointThreeOrLaterAreRefusedSilently)
{
    RegisterPathFindingModule();
    RecordingHandler handler;
    iPathLibrary* real = LoadPathFindingLibrary(&handler);
    ASSERT_NE(real, nullptr);
    struct Case
    {
        int major;
        int minor;
        bool accepted;
    };
    // The major number must be exactly 5 and the minor at least 3: 4.9 and 6.3 fail on the major,
    // 5.2 on the minor, while 5.7 passes.
    for (const Case& c : {Case{5, 2, false}, Case{4, 9, false}, Case{6, 3, false}, Case{5, 3, true}, Case{5, 7, true}})
    {
        VersionedRoot root(real, c.major, c.minor);
        EXPECT_EQ(SelfTestPathLibrary(&root, &handler), c.accepted) << c.major << "." << c.minor;
    }
    EXPECT_TRUE(handler.reports.empty());
    real->releaseEverything();
    real->attachErrorHandler(nullptr);
}

TEST(SelfTestPathLibrary, NoRootFails)
{
    EXPECT_FALSE(SelfTestPathLibrary(nullptr, nullptr));
}

TEST(SelfTestPathLibrary, AFailingCheckReportsItsOwnTextOnce)
{
    RegisterPathFindingModule();
    RecordingHandler handler;
    iPathLibrary* real = LoadPathFindingLibrary(&handler);
    ASSERT_NE(real, nullptr);
    RefusingRoot noShapes(real, false, true);
    EXPECT_FALSE(SelfTestPathLibrary(&noShapes, &handler));
    RefusingRoot noMeshes(real, true, false);
    EXPECT_FALSE(SelfTestPathLibrary(&noMeshes, &handler));
    // Comparing the whole list checks text, order and count: one report from each failed run, with
    // no follow-up errors after the first.
    EXPECT_EQ(handler.reports, (std::vector<std::string>{"NonFatal: newShape() returned 0.",
                                                         "NonFatal: loadMeshFromBuffer() returned 0."}));
    // What the failed runs made was released: a full run still passes.
    EXPECT_TRUE(SelfTestPathLibrary(real, &handler));
    real->releaseEverything();
    real->attachErrorHandler(nullptr);
}
