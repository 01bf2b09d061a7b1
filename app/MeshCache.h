#pragma once
#include <epoxy/gl.h>

#include <map>
#include <tuple>

#include "engine/render/ProceduralMesh.h"

namespace kuji::app {

// GPU copies of the procedural meshes, one per distinct shape, made on first use.
// Vertex layout: position (location 0), normal (1), uv (2).
class MeshCache {
public:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
    };

    // Every mesh's vertex array also reads per-instance attributes (locations 3 to 9: model
    // matrix columns, colour, emission, picture rectangle) from `instanceBuffer`.
    explicit MeshCache(GLuint instanceBuffer) : instanceBuffer_(instanceBuffer) {}
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    const GpuMesh& Get(const engine::MeshShape& shape);
    static constexpr int kInstanceFloats = 28;
    size_t Size() const { return meshes_.size(); }

private:
    using Key = std::tuple<int, float, float, float, int>;
    std::map<Key, GpuMesh> meshes_;
    GLuint instanceBuffer_ = 0;
};

}  // namespace kuji::app
