/*
 * Computes each shape's density in the local space of its object, so moving, turning or scaling
 * the object does the same to the field. A linear falloff comes first, then the ease, then the
 * power. The factories build a new object and return the shape component on it.
 */
#include "world/terrain/VyxShapes.h"

#include <algorithm>
#include <cmath>

namespace park {

REGISTER(VyxShape);
REGISTER(VyxBox);
REGISTER(VyxSphere);

float VyxBox::GetDensity(Vector3 worldPoint) const {
    Vector3 p = transform().InverseTransformPoint(worldPoint);
    float d = 1;
    // The axis nearest its face decides. With an extent of 2, a distance of 0.5 gives 0.75 and 2
    // or more gives 0.
    for (int axis = 0; axis < 3; ++axis) d = std::min(d, Mathf::InverseLerp(Extents[axis], 0, std::fabs(p[axis])));
    return VyxHelper::Pow(VyxEase::Evaluate(Ease, d), Power);
}

float VyxSphere::GetDensity(Vector3 worldPoint) const {
    Vector3 p = transform().InverseTransformPoint(worldPoint);
    // Halfway out d is 0.5; Smoothstep keeps 0.5 and a Power of 2 makes it 0.25.
    float d = Mathf::InverseLerp(Radius, 0, p.Magnitude());
    return VyxHelper::Pow(VyxEase::Evaluate(Ease, d), Power);
}

VyxBox* VyxBox::CreateBox(int layer, Transform* parent) {
    return CreateBox(layer, parent, Vector3::Zero(), Quaternion::Identity(), Vector3::One());
}
VyxBox* VyxBox::CreateBox(int layer, Transform* parent, Vector3 localPosition, Quaternion localRotation,
                          Vector3 localScale) {
    return VyxHelper::CreateGameObject("Cube", layer, parent, localPosition, localRotation, localScale)
        ->AddComponent<VyxBox>();
}

VyxSphere* VyxSphere::CreateSphere(int layer, Transform* parent) {
    return CreateSphere(layer, parent, Vector3::Zero(), Quaternion::Identity(), Vector3::One());
}
VyxSphere* VyxSphere::CreateSphere(int layer, Transform* parent, Vector3 localPosition, Quaternion localRotation,
                                   Vector3 localScale) {
    return VyxHelper::CreateGameObject("Sphere", layer, parent, localPosition, localRotation, localScale)
        ->AddComponent<VyxSphere>();
}

}  // namespace park
