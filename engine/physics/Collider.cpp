/*
 * Keeps a collider component registered with its engine's physics world and answers geometric
 * questions about it. Enabling looks up the world through node, scene and engine; from then on the
 * setters store their value and flag the collider's slot, and the world reads the new state later.
 * ClosestPoint and GetBounds work from the node's current transform, so they can be ahead of what
 * the simulation has seen. ColliderShape::SameAs tells whether two requested shapes differ.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/BulletScene.h"
#include "engine/physics/internal/ShapeMath.h"

namespace engine {

namespace {

// The collider must sit on a node, which is dereferenced unchecked. Scale goes into the shape
// itself, so the resulting pose is position and rotation only.
PlacedShape Place(const Collider& collider) {
    const Node* node = collider.GetNode();
    ColliderShape shape = collider.Shape();
    return {ScaleShape(shape, node->LossyScale()), node->TransformPoint(collider.Center()), node->Rotation()};
}

// Treats `position` as a sphere of radius 0 and asks Bullet for its signed distance to the hull.
// The hull's pose is passed along, so the answer is in world space.
Vec3 ClosestPointOnHull(const PlacedShape& placed, const btConvexShape& hull, const Vec3& position) {
    btGjkEpaSolver2::sResults results;
    btScalar distance = btGjkEpaSolver2::SignedDistance(ToBt(position), 0.0f, &hull,
                                                        MakeTransform(placed.position, placed.rotation), results);
    // Zero or less means on or inside the hull, where the point is its own answer.
    if (distance <= 0.0f) return position;
    // Witness 0 lies on the hull, witness 1 on the query sphere.
    return ToVec(results.witnesses[0]);
}

}  // namespace

// The derived part is already destroyed here, so the removal must not lead to a call of Shape(),
// which is pure virtual in this class.
Collider::~Collider() {
    if (world_) world_->Internals().RemoveCollider(this, false);
}

void Collider::OnEnable() {
    Scene* scene = GetNode() ? GetNode()->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    // Without an engine the collider is not added, and the setters then just store their values.
    if (!engine) return;
    world_ = &engine->GetSystem<PhysicsWorld>();
    world_->Internals().AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->Internals().RemoveCollider(this);  // may run exit calls: touch nothing after
}

void Collider::SetCenter(const Vec3& center) {
    if (center == center_) return;
    center_ = center;
    MarkChanged();
}

void Collider::SetTrigger(bool isTrigger) {
    if (isTrigger == isTrigger_) return;
    isTrigger_ = isTrigger;
    MarkChanged();
}

// The world is told the slot, not the pointer. Outside a world there is nobody to tell.
void Collider::MarkChanged() {
    if (world_) world_->Internals().ColliderChanged(slot_);
}

// Searches upward on each call with no cache, so reparenting shows at once. A disabled body is
// passed over: with one on this node and an enabled one on the parent, the parent's is returned.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const Node* node = GetNode(); node; node = node->Parent())
        for (size_t i = 0; i < node->ComponentCount(); ++i)
            if (auto* body = ComponentCast<Rigidbody>::Of(node->ComponentAt(i)); body && body->IsActiveAndEnabled())
                return body;
    return nullptr;
}

Vec3 Collider::ClosestPoint(const Vec3& position) const {
    PlacedShape placed = Place(*this);
    if (placed.shape.kind != ColliderShape::Kind::ConvexMesh) return ClosestPointOnPrimitive(placed, position);
    // A hull without points has no surface, so its centre is the answer.
    if (!placed.shape.points || placed.shape.points->empty()) return placed.position;
    // Reuses the hull the world already holds, but at the node's current pose.
    if (world_)
        if (const btConvexShape* hull = world_->Internals().HullOf(this))
            return ClosestPointOnHull(placed, *hull, position);
    // No hull in the world: build a temporary one. The points are scaled first because the pose
    // carries no scale; `false` puts off the bounds update to the single call after the loop. With
    // margin 0 the surface runs through the points themselves.
    btConvexHullShape hull;
    for (const Vec3& point : *placed.shape.points) hull.addPoint(ToBt(point * placed.shape.scale), false);
    hull.recalcLocalAabb();
    hull.setMargin(0.0f);
    return ClosestPointOnHull(placed, hull, position);
}

Bounds Collider::GetBounds() const { return PrimitiveBounds(Place(*this)); }

// Compares the fields its kind uses and ignores the rest: two boxes of equal size match even with
// radius 0.5 in one and 3 in the other. Two convex meshes match here whatever their points.
bool ColliderShape::SameAs(const ColliderShape& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::Box: return size == other.size;
        case Kind::Sphere: return radius == other.radius;
        case Kind::Capsule: return radius == other.radius && height == other.height && direction == other.direction;
        case Kind::ConvexMesh: return true;  // points are compared by the caller
    }
    return false;
}

KUJI_REGISTER_COMPONENT(Collider) {
    type.Base<Component>()
        .Field("center", &Collider::Center, &Collider::SetCenter)
        .Field("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger);
}

}  // namespace engine
