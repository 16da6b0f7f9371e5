/*
 * Compares the world values that a Transform reports with values worked out from scratch, by
 * walking up the parents and using local values only. The tests read the world values first, then
 * change an ancestor, a parent or the attachment, and read again. The first read matters: a cached
 * value can only be caught out of date if it was filled before the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "EngineFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// World values straight from the local values up the chain, with no cache in the way.
Vector3 ExpectedPoint(const Transform* t, Vector3 p) {
    // Each turn takes p from t's space to its parent's: scale, rotate, then shift. The point
    // (1,0,0) in a node at (0,10,0) turned 90 degrees about z becomes (0,1,0), then (0,11,0). For
    // a null transform p comes back unchanged.
    for (; t; t = t->parent())
        p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
    return p;
}
// Goes to the root first, then undoes each level on the way back in reverse order: shift,
// rotation, scale.
Vector3 ExpectedInverse(const Transform* t, const Vector3& world) {
    const Vector3 inParent = t->parent() ? ExpectedInverse(t->parent(), world) : world;
    const Vector3 unrotated = Quaternion::Inverse(t->localRotation()) * (inParent - t->localPosition());
    // An axis scaled to zero cannot be inverted, and 0 is the agreed result. The case below that
    // flattens the middle node depends on it.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    const Vector3 s = t->localScale();
    return {div(unrotated.x, s.x), div(unrotated.y, s.y), div(unrotated.z, s.z)};
}
Quaternion ExpectedRotation(const Transform* t) {
    Quaternion q = Quaternion::identity();
    // The parent's rotation goes on the left, so it is applied after the child's.
    for (; t; t = t->parent()) q = t->localRotation() * q;
    return q;
}
// Multiplies the scales axis by axis and ignores rotations, so under a turned parent it is not the
// exact scale along world axes.
Vector3 ExpectedScale(const Transform* t) {
    Vector3 s = Vector3::one();
    for (; t; t = t->parent()) s = Vector3::Scale(t->localScale(), s);
    return s;
}

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    // Grows with the expected value b, as float error does: 0.001 near zero, 0.01 for a length of
    // 9.
    const float tolerance = 1e-3f * (1.0f + b.magnitude());
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Compares the world reads of one transform with the recomputed ones. These reads also fill its
// caches, so the call serves as preparation before a change.
void ExpectFresh(const Transform* t) {
    // Three different values, none of them zero, so that a mixed-up axis or a forgotten scale
    // shows.
    const Vector3 probe{0.3f, -1.2f, 2.0f};
    ExpectNear(t->position(), ExpectedPoint(t, Vector3::zero()), "position");
    EXPECT_TRUE(t->rotation() == ExpectedRotation(t)) << "rotation";
    ExpectNear(t->lossyScale(), ExpectedScale(t), "lossyScale");
    ExpectNear(t->TransformPoint(probe), ExpectedPoint(t, probe), "TransformPoint");
    ExpectNear(t->InverseTransformPoint(probe), ExpectedInverse(t, probe), "InverseTransformPoint");
    // Subtracting the image of the origin removes the shift, which leaves rotation and scale
    // alone, as a direction needs.
    ExpectNear(t->TransformVector(probe), ExpectedPoint(t, probe) - ExpectedPoint(t, Vector3::zero()),
               "TransformVector");
    ExpectNear(t->InverseTransformVector(probe),
               ExpectedInverse(t, probe) - ExpectedInverse(t, Vector3::zero()), "InverseTransformVector");
}

class TransformTest : public enginetest::EngineTest {};

// Three levels; each case changes one ancestor after every level's world values were read.
TEST_F(TransformTest, ChildrenFollowEveryKindOfAncestorChange) {
    // The name labels failures through SCOPED_TRACE. The change is a plain function pointer, so
    // its lambda must not capture anything.
    struct Case {
        const char* name;
        void (*change)(Transform& root, Transform& middle);
    };
    // No case touches the leaf itself, so whatever changes there comes from an ancestor.
    const Case cases[] = {
        {"root moved",
         [](Transform& r, Transform&) {
             r.SetLocalPosition({5, 0, -2});
         }},
        {"root turned",
         [](Transform& r, Transform&) {
             r.SetLocalRotation(Quaternion::Euler({0, 90, 30}));
         }},
        {"root scaled",
         [](Transform& r, Transform&) {
             r.SetLocalScale({2, 0.5f, 3});
         }},
        {"middle moved in world",
         [](Transform&, Transform& m) {
             m.SetPosition({1, 2, 3});
         }},
        {"middle turned in world",
         [](Transform&, Transform& m) {
             m.SetRotation(Quaternion::Euler({45, 0, 0}));
         }},
        {"middle rotated by Rotate",
         [](Transform&, Transform& m) {
             m.Rotate({0, 0, 20});
         }},
        {"middle translated",
         [](Transform&, Transform& m) {
             m.Translate({0, 1, 0});
         }},
        {"middle scaled to zero on an axis",
         [](Transform&, Transform& m) {
             m.SetLocalScale({1, 0, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* root = GameObject::Create("root")->transform();
        Transform* middle = GameObject::Create("middle")->transform();
        Transform* leaf = GameObject::Create("leaf")->transform();
        middle->SetParent(root, false);
        leaf->SetParent(middle, false);
        root->SetLocalPosition({1, 1, 1});
        middle->SetLocalRotation(Quaternion::Euler({0, 30, 0}));
        middle->SetLocalPosition({0, 0, 2});
        leaf->SetLocalPosition({1, 0, 0});
        leaf->SetLocalScale({1, 2, 1});
        for (Transform* t : {root, middle, leaf}) ExpectFresh(t);
        c.change(*root, *middle);
        // Leaf first this time: it must notice the change by itself, before a read of its
        // ancestors could refresh them.
        for (Transform* t : {leaf, middle, root}) ExpectFresh(t);
        // Takes the whole tree along, so each case starts with new objects.
        engine::Object::DestroyImmediate(root->gameObject());
    }
}

TEST_F(TransformTest, ReparentingUpdatesTheMovedSubtree) {
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    Transform* child = GameObject::Create("child")->transform();
    Transform* grandchild = GameObject::Create("grandchild")->transform();
    a->SetLocalPosition({10, 0, 0});
    b->SetLocalPosition({0, 10, 0});
    b->SetLocalRotation(Quaternion::Euler({0, 0, 90}));
    child->SetParent(a, false);
    grandchild->SetParent(child, false);
    grandchild->SetLocalPosition({1, 0, 0});
    ExpectNear(grandchild->position(), {11, 0, 0}, "under a");

    child->SetParent(b, false);  // local values kept: the subtree moves with b
    ExpectFresh(grandchild);
    // The child sits at b's origin, and b turns the grandchild's (1,0,0) into (0,1,0), which gives
    // 10 + 1 on y.
    ExpectNear(grandchild->position(), {0, 11, 0}, "under b");

    const Vector3 before = grandchild->position();
    // Keeping the world pose rewrites the child's local values: under a at (10,0,0) its position
    // becomes (-10,10,0) and its rotation stays at 90 degrees.
    child->SetParent(a, true);  // world kept
    ExpectNear(grandchild->position(), before, "world kept");
    ExpectFresh(grandchild);

    // Now the local values are kept instead, so losing a shifts the subtree by -10 on x.
    child->SetParent(nullptr, false);
    ExpectFresh(grandchild);
    ExpectNear(grandchild->position(), child->TransformPoint({1, 0, 0}), "as a root");
}

// Seeded random edits anywhere in a small forest, with reads between them so caches are partly
// fresh, checked against values computed without a cache.
TEST_F(TransformTest, RandomEditsNeverLeaveAStaleValue) {
    // A fixed seed, so that a failing step can be repeated.
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto vector = [&](float lo, float hi) {
        // Braces evaluate their elements from left to right, so x, y and z take their draws in a
        // fixed order. Call parentheses would not promise that.
        return Vector3{uniform(lo, hi), uniform(lo, hi), uniform(lo, hi)};
    };
    std::vector<Transform*> nodes;
    for (int i = 0; i < 8; ++i) nodes.push_back(GameObject::Create("n")->transform());
    for (int step = 0; step < 600; ++step) {
        Transform* t = nodes[random() % nodes.size()];
        switch (random() % 6) {
            case 0:
                t->SetLocalPosition(vector(-3, 3));
                break;
            case 1:
                t->SetLocalRotation(Quaternion::Euler(vector(-180, 180)));
                break;
            case 2:
                // Stays clear of zero, because scales multiply down the chain and inverse points
                // have to remain comparable.
                t->SetLocalScale(vector(0.5f, 2));
                break;
            case 3:
                t->SetPosition(vector(-3, 3));
                break;
            case 4: {
                Transform* parent = nodes[random() % nodes.size()];
                // Skips a parent that lies below t, as that would form a cycle.
                if (!parent->IsChildOf(t))
                    t->SetParent(random() % 4 == 0 ? nullptr : parent, random() % 2 == 0);
                break;
            }
            default:
                (void)nodes[random() % nodes.size()]->position();
                break;
        }
        // Checking after each step would refresh all nodes every time. Every fifth step leaves
        // runs of edits on partly filled caches.
        if (step % 5 == 0) {
            for (Transform* n : nodes) ExpectFresh(n);
            if (HasFailure()) FAIL() << "step " << step;
        }
    }
}

TEST_F(TransformTest, TreeBuiltOutsideASceneIsPlacedWhereItIsAttached) {
    Transform* holder = GameObject::Create("holder")->transform();
    holder->SetLocalPosition({0, 5, 0});
    std::unique_ptr<GameObject> top = GameObject::CreateDetached("top");
    std::unique_ptr<GameObject> inner = GameObject::CreateDetached("inner");
    inner->transform()->SetLocalPosition({1, 0, 0});
    // Ownership moves into top, and the returned pointer keeps inner within reach.
    GameObject* innerObject = top->AddChild(std::move(inner));
    // This read also fills the position while there is no holder, so attaching has to replace it:
    // 0 + 1 on x, then 5 on y from the holder.
    ExpectNear(innerObject->transform()->position(), {1, 0, 0}, "while detached");
    holder->gameObject()->AddChild(std::move(top));
    ExpectNear(innerObject->transform()->position(), {1, 5, 0}, "once attached");
    holder->SetLocalPosition({0, 6, 0});
    ExpectNear(innerObject->transform()->position(), {1, 6, 0}, "after the holder moved");
}

TEST_F(TransformTest, SetForwardPointsTheForwardAxis) {
    Transform* parent = GameObject::Create("parent")->transform();
    parent->SetRotation(Quaternion::Euler({0, 90, 0}));
    Transform* t = GameObject::Create("t")->transform();
    t->SetParent(parent, false);
    // Includes a direction that is not of unit length and one straight up, where the usual up axis
    // gives no help in choosing the roll. The turned parent checks that directions are taken in
    // world space.
    for (Vector3 direction : {Vector3{1, 0, 0}, Vector3{0, 0, -3}, Vector3{1, 1, 0}, Vector3{0, 1, 0}}) {
        t->SetForward(direction);
        ExpectNear(t->forward(), direction.normalized(), "forward");
    }
    t->SetForward({1, 0, 1});
    EXPECT_NEAR(t->up().y, 1.0f, 1e-4f);  // no roll when up can stay up
    const Quaternion before = t->rotation();
    // A zero vector has no direction, so the rotation must stay as it was.
    t->SetForward(Vector3::zero());
    EXPECT_TRUE(t->rotation() == before);
}

}  // namespace
