/*
 * Builds the rotation, relative to the object's parent, that points one chosen axis along the line
 * to a target. The frame is assembled in world space and then converted.
 */
#include "engine/animation/LookAtRotation.h"

#include "engine/main/scene/NiNode.h"

bool ComputeLookAtRotation(const NiAVObject& lookAt, const NiAVObject& object, const NiPoint3& localTranslate,
                           std::uint16_t flags, Matrix3x3& rotation)
{
    const NiPoint3 target = lookAt.GetWorldTranslate();
    NiPoint3 position = localTranslate;
    Matrix3x3 parentRotation;
    if (const NiNode* parent = object.GetParent())
    {
        position = parent->GetWorldRotate() * localTranslate * parent->GetWorldScale() + parent->GetWorldTranslate();
        parentRotation = parent->GetWorldRotate();
    }
    NiPoint3 direction = target - position;
    // The length is squared, so targets nearer than about 0.03 units count as coincident and yield
    // identity with false.
    if (direction.SqrLength() < 0.001f)
    {
        rotation.SetIdentity();
        return false;
    }
    Point3Unitize(direction);
    NiPoint3 up;
    float along = 0.0f;
    // Looking (nearly) straight up or down, world Z cannot serve as up.
    if ((direction.z > 0.999f && direction.z < 1.001f) || (direction.z > -1.001f && direction.z < -0.999f))
    {
        up = NiPoint3(0.0f, 1.0f, 0.0f);
        along = direction.y;
    }
    else
    {
        up = NiPoint3(0.0f, 0.0f, 1.0f);
        along = direction.z;
    }
    // Removing the part of up that lies along direction leaves it perpendicular.
    up = up - direction * along;
    Point3Unitize(up);
    if ((flags & LookAtFlags::FLIP_MASK) == 0)
    {
        direction = -direction;
    }
    const NiPoint3 side = up.Cross(direction);
    Matrix3x3 frame;
    // The negated columns keep each frame right-handed: direction x up is -side, and side x
    // direction is -up.
    switch (LookAtFlags::AxisOf(flags))
    {
    case 0:
        frame.SetColumns(direction, up, -side);
        break;
    case 1:
        frame.SetColumns(side, direction, -up);
        break;
    default:
        frame.SetColumns(side, up, direction);
        break;
    }
    // The transpose of the parent's rotation is its inverse, which cancels it from the world
    // frame.
    rotation = parentRotation.TransposeMultiply(frame);
    return true;
}
