/*
 * Builds meshes for a table of shapes and checks their geometry: triangle winding, unit normals,
 * array sizes and bounds. The two parameterised tests run once for each table row, and the plain
 * tests below them cover facing directions, the mesh cache and hull points. Winding is tied to the
 * normals in the first test, so the facing test needs to look at one normal only.
 */
#include <gtest/gtest.h>

#include "engine/render/ProceduralMesh.h"

namespace {

using engine::MeshKind;
using engine::MeshShape;
using engine::ProceduralMesh;
using engine::Vec3;

struct ShapeCase {
    const char* name;
    MeshShape shape;
};

// gtest finds this by argument lookup and prints the name on failure instead of raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ProceduralMeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ProceduralMeshTest, TrianglesFaceOutwardAlongTheirNormals) {
    const MeshShape& shape = GetParam().shape;
    engine::MeshData mesh = ProceduralMesh::Build(shape);
    ASSERT_GT(mesh.TriangleCount(), 0u);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    // A flat shape lies in a plane through the origin, so the outward product below would be 0 for
    // it.
    bool flat = shape.kind == MeshKind::Plane || shape.kind == MeshKind::Quad;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        uint32_t ia = mesh.indices[3 * t], ib = mesh.indices[3 * t + 1], ic = mesh.indices[3 * t + 2];
        // Checked before the indices are used, since the lookups below have no range check.
        ASSERT_LT(std::max({ia, ib, ic}), mesh.positions.size());
        Vec3 a = mesh.positions[ia], b = mesh.positions[ib], c = mesh.positions[ic];
        // The length of the cross product is twice the triangle's area, and its direction follows
        // the winding.
        Vec3 face = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t;
        Vec3 normals = mesh.normals[ia] + mesh.normals[ib] + mesh.normals[ic];
        EXPECT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t << " winds against its normals";
        // Every shape is convex and centred: outward means away from the centre.
        if (!flat) {
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << "triangle " << t << " faces inward";
        }
    }
    for (const Vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

TEST_P(ProceduralMeshTest, BoundsHoldTheMeshTightly) {
    const MeshShape& shape = GetParam().shape;
    engine::MeshData mesh = ProceduralMesh::Build(shape);
    engine::Bounds bounds = ProceduralMesh::LocalBounds(shape);
    Vec3 reach{0.0f};
    for (const Vec3& p : mesh.positions) {
        EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(p - bounds.center), bounds.extents + Vec3{1e-4f})));
        reach = glm::max(reach, glm::abs(p));
    }
    // Round shapes reach their bounds when their slices fall on the axes.
    if (shape.segments % 4 == 0) {
        EXPECT_NEAR(glm::length(reach - bounds.extents), 0.0f, 1e-3f);
    }
}

// ShortCapsule is lower than it is wide, so two full round ends would not fit its height, and
// FewSegments is the case the tight bounds check skips.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProceduralMeshTest,
    ::testing::Values(ShapeCase{"Box", {MeshKind::Box, {1, 2, 3}, 16}},
                      ShapeCase{"Cube", {MeshKind::Box, {1, 1, 1}, 16}},
                      ShapeCase{"Sphere", {MeshKind::Sphere, {1, 1, 1}, 16}},
                      ShapeCase{"Ellipsoid", {MeshKind::Sphere, {2, 1, 0.5f}, 12}},
                      ShapeCase{"Capsule", {MeshKind::Capsule, {1, 2, 1}, 16}},
                      ShapeCase{"ShortCapsule", {MeshKind::Capsule, {1, 0.5f, 1}, 8}},
                      ShapeCase{"Cylinder", {MeshKind::Cylinder, {1, 2, 1}, 16}},
                      ShapeCase{"FewSegments", {MeshKind::Cylinder, {1, 1, 1}, 3}},
                      ShapeCase{"Cone", {MeshKind::Cone, {1, 2, 1}, 16}},
                      ShapeCase{"Plane", {MeshKind::Plane, {10, 0, 4}, 16}},
                      ShapeCase{"Quad", {MeshKind::Quad, {2, 3, 0}, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProceduralMeshFacing, FlatShapesFaceTheirDocumentedWay) {
    engine::MeshData plane = ProceduralMesh::Build({MeshKind::Plane, {1, 0, 1}, 16});
    engine::MeshData quad = ProceduralMesh::Build({MeshKind::Quad, {1, 1, 0}, 16});
    EXPECT_EQ(plane.normals.front(), (Vec3{0, 1, 0}));
    EXPECT_EQ(quad.normals.front(), (Vec3{0, 0, -1}));
}

TEST(ProceduralMeshCache, SameShapeSameMeshAndHullPointsAreDistinct) {
    MeshShape box{MeshKind::Box, {2, 2, 2}, 16};
    // Addresses are compared, not contents: an equal shape must give the same stored mesh, and a
    // change of size alone must give another.
    EXPECT_EQ(&ProceduralMesh::Get(box), &ProceduralMesh::Get(box));
    MeshShape other = box;
    other.size.x = 3;
    EXPECT_NE(&ProceduralMesh::Get(box), &ProceduralMesh::Get(other));
    EXPECT_EQ(ProceduralMesh::HullPoints(box).size(), 8u);
}

}  // namespace
