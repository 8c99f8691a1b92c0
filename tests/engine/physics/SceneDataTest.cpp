/*
 * Loads one template that carries the render and physics components, makes a copy and compares the
 * copy's fields with the values in the JSON fixture. The text goes into TemplateStore under the
 * name Showcase, and Templates::Instantiate builds the copies from there. The expected numbers
 * therefore belong to the fixture, and both have to change together. Later checks show that the
 * copy takes part in physics queries and shares no line points with a second copy.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PhysicsTestBehaviours.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Templates.h"

using namespace engine;

// Every physics and render component is written in one template; a copy must carry every value.
TEST(SceneData, EveryComponentLoadsAndClonesWithItsFields) {
    // The macro must be a string literal, because it is joined to the path at compile time.
    std::ifstream in(VRPARK_SOURCE_DIR "/tests/fixtures/physics/all_components.json");
    std::stringstream ss;
    ss << in.rdbuf();
    World w;
    LogCapture log;
    ASSERT_TRUE(w.Get<TemplateStore>().AddFromJson("Showcase", ss.str(), "all_components.json"));
    // Any line logged while the template is read fails the test and prints its text, so a field
    // the loader complains about is shown by its message.
    for (auto& l : log.Lines()) ADD_FAILURE() << l.text;
    Entity* e = Templates::Instantiate("Showcase", {0, 5, 0}, Quaternion::Identity());
    // Everything below reads through e, so a failed copy has to end the test here.
    ASSERT_TRUE(e);
    auto* cam = e->GetComponent<Camera>();
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
    EXPECT_EQ(cam->rect, Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(e->GetComponent<MeshFilter>()->mesh, Mesh::Primitive(PrimitiveType::Capsule));
    EXPECT_EQ(e->GetComponent<MeshRenderer>()->shadowCastingMode, ShadowCastingMode::ShadowsOnly);
    auto* light = e->GetComponent<Light>();
    EXPECT_EQ(light->type, LightType::Spot);
    EXPECT_EQ(light->shadows, LightShadows::Soft);
    EXPECT_FLOAT_EQ(light->spotAngle, 40);
    EXPECT_TRUE(e->GetComponent<Projector>()->orthographic);
    EXPECT_FLOAT_EQ(e->GetComponent<LensFlare>()->brightness, 0.5f);
    auto* text = e->GetComponent<TextMesh>();
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(text->anchor, TextAnchor::MiddleCenter);
    auto* line = e->GetComponent<LineRenderer>();
    // ASSERT rather than EXPECT, since point 1 is read next and exists only if both points were
    // copied.
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    auto* ps = e->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->main.maxParticles, 50);
    EXPECT_EQ(ps->main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(ps->shape.shapeType, ParticleSystemShapeType::Sphere);
    EXPECT_FALSE(ps->isPlaying());
    auto* box = e->GetComponent<BoxCollider>();
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(box->Size(), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(e->GetComponent<SphereCollider>()->Radius(), 0.75f);
    EXPECT_EQ(e->GetComponent<CapsuleCollider>()->Direction(), 2);
    EXPECT_TRUE(e->GetComponent<MeshCollider>()->convex);
    auto* rb = e->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 5);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(rb->freezeRotation());
    // The copy's collider has to be joined to the copy's own body, which is the one fetched from e
    // just above.
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    EXPECT_TRUE(e->transform().Find("Sprite")->entity().GetComponent<SpriteRenderer>()->flipX);
    EXPECT_FLOAT_EQ(e->transform().Find("Trail")->entity().GetComponent<TrailRenderer>()->time, 2);
    auto* cc = e->transform().Find("Walker")->entity().GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(cc->slopeLimit, 30);
    EXPECT_EQ(cc->center, Vector3(0, 0.9f, 0));
    EXPECT_EQ(cc->AttachedRigidbody(), nullptr);  // a controller never joins a body
    // the copy lives: a ray from above meets its trigger box (the kinematic body's part)
    RaycastHit hit;
    // No step has run since Instantiate, so the copy's colliders must be open to queries at once.
    // AllLayers keeps the fixture's choice of layer from mattering.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 20, 0}, {0, -1, 0}), hit, kInfinity, Physics::AllLayers));
    EXPECT_EQ(&hit.collider->entity(), e);
    // a second copy is independent of the first
    Entity* e2 = Templates::Instantiate("Showcase", {10, 5, 0}, Quaternion::Identity());
    e2->GetComponent<LineRenderer>()->SetPosition(0, {5, 5, 5});
    // The first copy's point is still zero after the second one's was set to (5, 5, 5), so the
    // list of points is copied and not shared.
    EXPECT_EQ(line->GetPosition(0), Vector3());
    w.Step();
    // The capture has been open since before the template was read, so this covers loading, both
    // copies and the step.
    EXPECT_EQ(log.Errors(), 0);
}
