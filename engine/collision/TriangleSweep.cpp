/*
 * Finds the first contact of two moving triangles by holding one still and sweeping the edges of
 * the other. Each edge sweeps out a parallelogram, which is cut with the fixed triangle's plane;
 * the resulting segment is then tested with barycentric weights. The best time and point are
 * passed by reference through the three edge tests, so the caller must start the time above the
 * step. The whole test runs twice with the roles exchanged, and the winning point is moved back
 * from the relative frame into the world.
 */
#include "engine/collision/TriangleSweep.h"

#include "engine/collision/NiOBBLeaf.h"
#include "engine/collision/NiOBBRoot.h"

#include <utility>

// Solves the two-by-two system built from the edges that leave F2. With F2 at the origin, F0 =
// (2,0,0), F1 = (0,4,0) and X = (1,1,0), the determinant is 64 and the weights are 0.5, 0.25 and
// 0.25.
void TriangleBarycentric(const NiPoint3& f0, const NiPoint3& f1, const NiPoint3& f2, const NiPoint3& x,
                         float weights[3])
{
    const NiPoint3 a = f0 - f2;
    const NiPoint3 b = f1 - f2;
    const NiPoint3 d = x - f2;
    const float aa = a * a;
    const float bb = b * b;
    const float ab = a * b;
    const float ad = a * d;
    const float bd = b * d;
    const float determinant = aa * bb - ab * ab;
    weights[0] = (bb * ad - ab * bd) / determinant;
    weights[1] = (aa * bd - ab * ad) / determinant;
    weights[2] = 1.0f - weights[0] - weights[1];
}

bool SweptEdgePlaneCrossings(const NiPoint3& p, const NiPoint3& q, const NiPoint3& velocity, float timeStep,
                             const NiPoint3& normal, float constant, float times[2], NiPoint3 points[2])
{
    const NiPoint3 move = timeStep * velocity;
    // The normal need not be unit length: these distances are used only for their signs and in
    // ratios, where the scale cancels.
    const float p0 = normal * p - constant;
    const float q0 = normal * q - constant;
    const float p1 = normal * (p + move) - constant;
    const float q1 = normal * (q + move) - constant;
    int found = 0;
    const auto add = [&](float time, const NiPoint3& point)
    {
        if (found < 2)
        {
            times[found] = time;
            points[found] = point;
        }
        ++found;
    };
    const auto whole = [&](float t0, const NiPoint3& a, float t1, const NiPoint3& b)
    {
        times[0] = t0;
        points[0] = a;
        times[1] = t1;
        points[1] = b;
        return true;
    };

    // The edge at the start.
    if (p0 * q0 <= 0.0f)
    {
        if (p0 == 0.0f && q0 == 0.0f)
        {
            return whole(0.0f, p, 0.0f, q);
        }
        // With both-zero ruled out, the two distances have opposite signs or exactly one is zero,
        // so the divisor is not 0. The same holds for the three sides below.
        const float k = p0 / (p0 - q0);
        add(0.0f, (1.0f - k) * p + k * q);
    }
    // The path of P.
    if (p0 * p1 <= 0.0f)
    {
        if (p0 == 0.0f && p1 == 0.0f)
        {
            return whole(0.0f, p, timeStep, p + move);
        }
        // Distances 3 and -1 over a step of 2 give 2 * 3 / 4 = 1.5.
        const float time = timeStep * p0 / (p0 - p1);
        add(time, p + time * velocity);
    }
    // The path of Q.
    if (q0 * q1 <= 0.0f)
    {
        if (q0 == 0.0f && q1 == 0.0f)
        {
            return whole(0.0f, q, timeStep, q + move);
        }
        const float time = timeStep * q0 / (q0 - q1);
        add(time, q + time * velocity);
    }
    // The edge at the end.
    if (p1 * q1 <= 0.0f)
    {
        if (p1 == 0.0f && q1 == 0.0f)
        {
            return whole(timeStep, p + move, timeStep, q + move);
        }
        const float k = p1 / (p1 - q1);
        add(timeStep, (1.0f - k) * p + k * q + move);
    }
    if (found == 0)
    {
        return false;
    }
    if (found == 1)
    {
        // Doubling a lone crossing lets the caller treat every result as a segment with two ends.
        times[1] = times[0];
        points[1] = points[0];
    }
    else if (times[1] < times[0])
    {
        // Sides are visited in a fixed order, not by time. With a step of 1, P falling from 3 to
        // -1 crosses at 0.75 and Q falling from 1 to -3 at 0.25, so the pair must be exchanged.
        std::swap(times[0], times[1]);
        std::swap(points[0], points[1]);
    }
    return true;
}

// The return value reports a contact, not an improvement: it is true even when the best time was
// already earlier and stays unchanged.
bool MovingEdgeVsTriangle(const NiPoint3& p, const NiPoint3& q, const NiPoint3 fixed[3], const NiPoint3& normal,
                          float constant, const NiPoint3& velocity, float timeStep, float& bestTime,
                          NiPoint3& bestPoint)
{
    float times[2];
    NiPoint3 points[2];
    if (!SweptEdgePlaneCrossings(p, q, velocity, timeStep, normal, constant, times, points))
    {
        return false;
    }
    float alpha[3];
    float beta[3];
    TriangleBarycentric(fixed[0], fixed[1], fixed[2], points[0], alpha);
    TriangleBarycentric(fixed[0], fixed[1], fixed[2], points[1], beta);
    int outside = -1;
    for (int k = 0; k < 3; ++k)
    {
        // A weight that is not a number (a degenerate fixed triangle) counts as outside too.
        if (!(alpha[k] >= 0.0f))
        {
            outside = k;
            break;
        }
    }
    if (outside < 0)
    {
        // The first point is the earlier end of the segment, so if it lies inside no later point
        // needs checking.
        if (times[0] < bestTime)
        {
            bestTime = times[0];
            bestPoint = points[0];
        }
        return true;
    }
    if (!(beta[outside] >= 0.0f))
    {
        return false;
    }
    // Fraction of the segment at which the negative weight reaches 0: -0.25 and 0.75 give 0.25.
    // The first weight is below 0 and the second is not, so the divisor is not 0.
    const float h = alpha[outside] / (alpha[outside] - beta[outside]);
    for (int k = 0; k < 3; ++k)
    {
        if (k != outside && !(h * beta[k] + (1.0f - h) * alpha[k] >= 0.0f))
        {
            return false;
        }
    }
    // Time varies linearly along the segment, so the same fraction gives both time and point.
    const float time = h * times[1] + (1.0f - h) * times[0];
    if (time < bestTime)
    {
        bestTime = time;
        bestPoint = h * points[1] + (1.0f - h) * points[0];
    }
    return true;
}

bool MovingTriangleVsTriangle(const NiPoint3 moving[3], const NiPoint3 fixed[3], const NiPoint3& velocity,
                              float timeStep, float& bestTime, NiPoint3& bestPoint)
{
    const NiPoint3 normal = (fixed[1] - fixed[0]).Cross(fixed[2] - fixed[0]);
    const float constant = normal * fixed[0];
    // The results are stored before being combined because a short-circuiting || would skip later
    // edges, which may hold an earlier contact.
    const bool e01 =
        MovingEdgeVsTriangle(moving[0], moving[1], fixed, normal, constant, velocity, timeStep, bestTime, bestPoint);
    const bool e02 =
        MovingEdgeVsTriangle(moving[0], moving[2], fixed, normal, constant, velocity, timeStep, bestTime, bestPoint);
    const bool e12 =
        MovingEdgeVsTriangle(moving[1], moving[2], fixed, normal, constant, velocity, timeStep, bestTime, bestPoint);
    return e01 || e02 || e12;
}

// Both leaves need a root and three valid vertex pointers. Time and point are left untouched on
// false.
bool TrianglesContactSwept(const NiOBBLeaf& a, const NiOBBLeaf& b, float& time, NiPoint3& point)
{
    const NiPoint3& velocityA = a.GetRoot()->m_kVelocity;
    const NiPoint3& velocityB = b.GetRoot()->m_kVelocity;
    const float step = a.GetRoot()->m_fTimeStep;
    const NiPoint3 triangleA[3] = {*a.GetWorldVertices()[0], *a.GetWorldVertices()[1], *a.GetWorldVertices()[2]};
    const NiPoint3 triangleB[3] = {*b.GetWorldVertices()[0], *b.GetWorldVertices()[1], *b.GetWorldVertices()[2]};
    float timeA = 3.4028235e38f;
    NiPoint3 pointA;
    // Sweeping A's edges alone would not find a corner of B entering A's face; the second call,
    // with roles exchanged, covers that.
    const bool hitA = MovingTriangleVsTriangle(triangleA, triangleB, velocityA - velocityB, step, timeA, pointA);
    float timeB = 3.4028235e38f;
    NiPoint3 pointB;
    const bool hitB = MovingTriangleVsTriangle(triangleB, triangleA, velocityB - velocityA, step, timeB, pointB);
    if (hitA && (!hitB || timeB >= timeA))
    {
        time = timeA;
        // The point was found with B held at its starting place, so B's travel is added: x = 1
        // with a velocity of 2 at time 0.5 becomes x = 2.
        point = pointA + timeA * velocityB;
        return true;
    }
    if (hitB)
    {
        time = timeB;
        point = pointB + timeB * velocityA;
        return true;
    }
    return false;
}
