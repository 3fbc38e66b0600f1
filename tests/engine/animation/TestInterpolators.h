/*
 * Builds interpolators whose answers a test fixes in advance. The named factories go through Make,
 * which stores the kind and one value, and the Evaluate overrides go through Answer, which logs
 * the call before deciding whether to hand that value out. Cloning carries kind, failure flag and
 * values but not the call log, while streaming carries just the kind and the float. To load one
 * from a stream by class name, keep a ScopedTestInterpolatorClass alive during the load.
 */
#pragma once
// A streamable stand-in for the concrete interpolators: it answers one value kind with a fixed
// value (or fails), counts its evaluations, and is registered for loading by a scoped helper.
#include "engine/animation/NiInterpolator.h"
#include "engine/animation/NiQuatTransform.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/NiStream.h"

#include <cstdint>

class TestConstantInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    // The number goes into the stream as one byte, so reordering these changes what written data
    // means.
    enum Kind : std::uint8_t
    {
        FLOAT,
        POINT3,
        COLOR,
        BOOL,
        QUATERNION,
        TRANSFORM
    };

    // Gives a FLOAT interpolator holding 0 until ReadFromStream fills it in.
    static NiObject* CreateObject() { return new TestConstantInterpolator; }
    TestConstantInterpolator() = default;
    static TestConstantInterpolator* Float(float v)
    {
        return Make(FLOAT, [v](auto& i) { i.m_fFloat = v; });
    }
    static TestConstantInterpolator* Point(const NiPoint3& v)
    {
        return Make(POINT3, [v](auto& i) { i.m_kPoint = v; });
    }
    static TestConstantInterpolator* Color(const NiColorA& v)
    {
        return Make(COLOR, [v](auto& i) { i.m_kColor = v; });
    }
    static TestConstantInterpolator* Bool(bool v)
    {
        return Make(BOOL, [v](auto& i) { i.m_bBool = v; });
    }
    static TestConstantInterpolator* Rotation(const Quaternion& v)
    {
        return Make(QUATERNION, [v](auto& i) { i.m_kRotate = v; });
    }
    static TestConstantInterpolator* Transform(const NiQuatTransform& v)
    {
        return Make(TRANSFORM, [v](auto& i) { i.m_kTransform = v; });
    }

    // Each override pairs its kind with the field of the same type; the target object is ignored.
    bool EvaluateFloat(float t, NiObjectNET*, float& v) override { return Answer(FLOAT, t, v, m_fFloat); }
    bool EvaluatePoint3(float t, NiObjectNET*, NiPoint3& v) override { return Answer(POINT3, t, v, m_kPoint); }
    bool EvaluateColor(float t, NiObjectNET*, NiColorA& v) override { return Answer(COLOR, t, v, m_kColor); }
    bool EvaluateBool(float t, NiObjectNET*, bool& v) override { return Answer(BOOL, t, v, m_bBool); }
    bool EvaluateQuaternion(float t, NiObjectNET*, Quaternion& v) override
    {
        return Answer(QUATERNION, t, v, m_kRotate);
    }
    bool EvaluateTransform(float t, NiObjectNET*, NiQuatTransform& v) override
    {
        return Answer(TRANSFORM, t, v, m_kTransform);
    }
    // The Supports answers look at the kind alone, so an interpolator with m_bFails set still
    // claims its kind while its evaluations fail.
    bool SupportsFloat() const override { return m_eKind == FLOAT; }
    bool SupportsPoint3() const override { return m_eKind == POINT3; }
    bool SupportsColor() const override { return m_eKind == COLOR; }
    bool SupportsBool() const override { return m_eKind == BOOL; }
    bool SupportsQuaternion() const override { return m_eKind == QUATERNION; }
    bool SupportsTransform() const override { return m_eKind == TRANSFORM; }
    // Counts the request and leaves kind and value as they are.
    void CollapseToConstant() override { ++m_iCollapses; }

    // The clone starts with zero evaluations and collapses, so a test can tell its calls from the
    // original's.
    NiObject* CloneInstance(CloneContext& context) override
    {
        auto* clone = new TestConstantInterpolator;
        CopyMembers(clone, context);
        clone->m_eKind = m_eKind;
        clone->m_bFails = m_bFails;
        clone->m_fFloat = m_fFloat;
        clone->m_kPoint = m_kPoint;
        clone->m_kColor = m_kColor;
        clone->m_bBool = m_bBool;
        clone->m_kRotate = m_kRotate;
        clone->m_kTransform = m_kTransform;
        return clone;
    }
    // Must read in the order WriteToStream writes: base part, kind byte, float. A loaded POINT3
    // interpolator therefore has its kind back but a default m_kPoint.
    void ReadFromStream(NiStream& stream) override
    {
        NiInterpolator::ReadFromStream(stream);
        std::uint8_t kind = 0;
        stream.Read(kind);
        m_eKind = static_cast<Kind>(kind);
        stream.Read(m_fFloat);
    }
    void WriteToStream(NiStream& stream) override
    {
        NiInterpolator::WriteToStream(stream);
        stream.Write(static_cast<std::uint8_t>(m_eKind));
        stream.Write(m_fFloat);
    }
    // The base comparison comes first, and the cast is reached only when it succeeds.
    bool IsEqualTo(const NiObject* other) const override
    {
        return NiInterpolator::IsEqualTo(other) &&
               m_fFloat == static_cast<const TestConstantInterpolator*>(other)->m_fFloat;
    }

    Kind m_eKind = FLOAT;
    bool m_bFails = false;
    float m_fFloat = 0.0f;
    NiPoint3 m_kPoint;
    NiColorA m_kColor;
    bool m_bBool = false;
    Quaternion m_kRotate;
    NiQuatTransform m_kTransform;
    // Failed evaluations count too.
    int m_iEvaluations = 0;
    int m_iCollapses = 0;
    // Time passed to the latest evaluation, whether it succeeded or not.
    float m_fEvaluatedAt = 0.0f;

private:
    // The kind is set here and the value by the callback, so a factory names only its own field.
    template <class Set> static TestConstantInterpolator* Make(Kind kind, Set set)
    {
        auto* interpolator = new TestConstantInterpolator;
        interpolator->m_eKind = kind;
        set(*interpolator);
        return interpolator;
    }
    // Logs the call first, then refuses a wrong kind or a failing interpolator. On refusal out
    // keeps what the caller had in it.
    template <class T> bool Answer(Kind kind, float t, T& out, const T& value)
    {
        ++m_iEvaluations;
        m_fEvaluatedAt = t;
        if (kind != m_eKind || m_bFails)
        {
            return false;
        }
        out = value;
        return true;
    }
};

// Registers the stand-in's class name for the life of the scope.
class ScopedTestInterpolatorClass
{
public:
    ScopedTestInterpolatorClass()
    {
        RegisterCreateFunction("TestConstantInterpolator", &TestConstantInterpolator::CreateObject);
    }
    ~ScopedTestInterpolatorClass() { UnregisterCreateFunction("TestConstantInterpolator"); }
};
