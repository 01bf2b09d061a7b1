/*
 * Builds a vertex array with its buffers for each shape asked for and keeps it until the cache is
 * destroyed. Get looks the shape up by its parameters and on a miss uploads the engine's mesh
 * data. The arrays also point into one instance buffer that the caller owns and refills before
 * drawing.
 */
#include "app/MeshCache.h"

#include <cstddef>
#include <vector>

namespace kuji::app {

// Needs the GL context to be current. The instance buffer is left to its owner.
MeshCache::~MeshCache() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
        glDeleteVertexArrays(1, &mesh.vao);
    }
}

// The reference stays valid while the cache lives, since map nodes do not move; MeshPass relies on
// this when it uses the address as a batch key.
const MeshCache::GpuMesh& MeshCache::Get(const engine::MeshShape& shape) {
    Key key{static_cast<int>(shape.kind), shape.size.x, shape.size.y, shape.size.z, shape.segments};
    if (auto found = meshes_.find(key); found != meshes_.end()) return found->second;

    const engine::MeshData& data = engine::ProceduralMesh::Get(shape);
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * 8);
    for (size_t i = 0; i < data.positions.size(); ++i) {
        const engine::Vec3& p = data.positions[i];
        // Vertices without a normal point up, and those without uv use the origin, so each vertex
        // fills its 8 floats.
        engine::Vec3 n = i < data.normals.size() ? data.normals[i] : engine::Vec3{0, 1, 0};
        engine::Vec2 uv = i < data.uvs.size() ? data.uvs[i] : engine::Vec2{0, 0};
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    // 32 bytes per vertex: position at byte 0, normal at 12, uv at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Must be bound while the vertex array is, because the array records the index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());

    // Each attribute pointer captures the buffer bound at that moment, so this switch has to come
    // after the vertex attributes and before the instance ones.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei instanceStride = kInstanceFloats * sizeof(float);
    for (int i = 0; i < 7; ++i) {
        GLuint location = 3 + i;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, instanceStride,
                              reinterpret_cast<void*>(static_cast<size_t>(i) * 4 * sizeof(float)));
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(key, mesh).first->second;
}

}  // namespace kuji::app
