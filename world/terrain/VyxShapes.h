/*
 * Puts the density field behind one virtual call, so that a user such as the debris spawner need
 * not know which shape it was given.
 */
#pragma once
// Density shapes of the space scene: 1 at the centre, 0 on the surface and outside, eased.
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "world/terrain/VyxHelper.h"

namespace park {
using namespace engine;

class VyxShape : public Behaviour {
public:
    // Takes a world position; the result serves as a probability in VyxDebrisSpawner, so an
    // override should stay within 0 to 1.
    virtual float GetDensity(Vector3 worldPoint) const = 0;
    REFLECT(VyxShape) {}
};

class VyxBox : public VyxShape {
public:
    // Half-sizes along the local axes: 1 spans -1 to 1.
    Vector3 Extents{1, 1, 1};
    VyxEase::Type Ease = VyxEase::Smoothstep;
    // Applied after Ease. Above 1 it thins the density towards the surface; a negative value
    // thickens it instead.
    float Power = 2;
    float GetDensity(Vector3 worldPoint) const override;
    static VyxBox* CreateBox(int layer, Transform* parent);
    static VyxBox* CreateBox(int layer, Transform* parent, Vector3 localPosition, Quaternion localRotation,
                             Vector3 localScale);
    REFLECT(VyxBox) { c.Base<VyxShape>().FIELD(Extents).FIELD(Ease).FIELD(Power); }
};

class VyxSphere : public VyxShape {
public:
    // In local units, so an uneven object scale turns the sphere into an ellipsoid.
    float Radius = 1;
    VyxEase::Type Ease = VyxEase::Smoothstep;
    float Power = 2;
    float GetDensity(Vector3 worldPoint) const override;
    static VyxSphere* CreateSphere(int layer, Transform* parent);
    static VyxSphere* CreateSphere(int layer, Transform* parent, Vector3 localPosition, Quaternion localRotation,
                                   Vector3 localScale);
    REFLECT(VyxSphere) { c.Base<VyxShape>().FIELD(Radius).FIELD(Ease).FIELD(Power); }
};

}  // namespace park
