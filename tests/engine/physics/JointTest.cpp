// Fixed joints: carrying a body, pinning to the world, letting go.
#include "PhysicsKit.h"
#include "engine/physics/FixedJoint.h"

namespace physics_test {
namespace {

using PhysicsJointTest = PhysicsTest;

// A carrier without colliders of its own is kept out of Bullet until a joint needs it; both kinds
// carry alike.
TEST_F(PhysicsJointTest, CarriesItsBodyAndLetsGoWhenTheOtherIsDestroyed) {
    for (bool carrierHasCollider : {true, false}) {
        SCOPED_TRACE(carrierHasCollider ? "carrier with a box" : "carrier without colliders");
        const float z = carrierHasCollider ? 0.0f : 20.0f;
        Node* carrier = MakeNode("carrier", {0, 5, z});
        if (carrierHasCollider) AddBox(carrier, {1, 1, 1});
        Rigidbody* carrierBody = AddBody(carrier, 1, true);
        Node* kunai = MakeNode("kunai", {1.5f, 5, z});
        AddSphere(kunai, 0.2f);
        AddBody(kunai, 0.2f);
        auto* joint = kunai->AddComponent<engine::FixedJoint>();
        joint->connectedBody = carrierBody;
        Steps(1);
        ASSERT_TRUE(joint->IsHolding());

        for (int i = 0; i < 50; ++i) {
            carrierBody->MovePosition(carrier->Position() + Vec3{0.04f, 0.02f, 0});
            Steps(1);
        }
        Vec3 offset = kunai->Position() - carrier->Position();
        EXPECT_NEAR(offset.x, 1.5f, 0.05f);
        EXPECT_NEAR(offset.y, 0.0f, 0.05f) << "held against gravity";
        EXPECT_NEAR(carrier->Position().x, 2.0f, 1e-3f);

        float heldAt = kunai->Position().y;
        Scene().Destroy(carrier);
        Steps(25);
        EXPECT_FALSE(joint->IsHolding());
        EXPECT_LT(kunai->Position().y, heldAt - 0.5f) << "falls once let go";
        // A new body with the same slot must not be caught by the released joint.
        Node* other = MakeNode("other", {1.5f, 3, z});
        AddBody(other, 1, true);
        Steps(5);
        EXPECT_FALSE(joint->IsHolding());
    }
}

TEST_F(PhysicsJointTest, WithoutConnectedBodyPinsToTheWorld) {
    Node* lamp = MakeNode("lamp", {0, 4, 0});
    AddBox(lamp, {0.5f, 0.5f, 0.5f});
    AddBody(lamp);
    lamp->AddComponent<engine::FixedJoint>();
    Steps(100);
    EXPECT_NEAR(lamp->Position().y, 4.0f, 0.02f);
}

TEST_F(PhysicsJointTest, JointAddedOnCollisionHoldsAtTheRelativePoseOfThatMoment) {
    // The kunai's rule: on collision with a body, pin to it.
    struct Stick : engine::Script {
        void OnCollisionEnter(const Collision& collision) override {
            if (!collision.rigidbody || GetNode()->GetComponent<engine::FixedJoint>()) return;
            GetNode()->AddComponent<engine::FixedJoint>()->connectedBody = collision.rigidbody;
        }
    };
    Node* target = MakeNode("target", {0, 0, 0});
    AddBox(target, {2, 2, 2});
    Rigidbody* targetBody = AddBody(target, 50, false, false);
    Node* blade = MakeNode("blade", {-3, 0, 0});
    AddSphere(blade, 0.2f);
    Rigidbody* bladeBody = AddBody(blade, 0.1f, false, false);
    bladeBody->SetVelocity({10, 0, 0});
    blade->AddComponent<Stick>();
    Steps(30);
    ASSERT_NE(blade->GetComponent<engine::FixedJoint>(), nullptr);
    Vec3 offset = blade->Position() - target->Position();
    targetBody->SetVelocity({0, 3, 0});
    Steps(30);
    Vec3 later = blade->Position() - target->Position();
    EXPECT_NEAR(glm::length(later - offset), 0.0f, 0.05f);
    EXPECT_GT(target->Position().y, 1.0f);
}

}  // namespace
}  // namespace physics_test
