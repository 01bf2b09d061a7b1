#include "engine/render/ShapeRenderer.h"

namespace engine {

KUJI_REGISTER_COMPONENT(ShapeRenderer) {
    RegisterEnum<MeshKind>({{"Box", MeshKind::Box},
                            {"Sphere", MeshKind::Sphere},
                            {"Capsule", MeshKind::Capsule},
                            {"Cylinder", MeshKind::Cylinder},
                            {"Cone", MeshKind::Cone},
                            {"Plane", MeshKind::Plane},
                            {"Quad", MeshKind::Quad}});
    type.Base<Renderer>()
        .Field("mesh", &ShapeRenderer::mesh)
        .Field("size", &ShapeRenderer::size)
        .Field("segments", &ShapeRenderer::segments);
}

}  // namespace engine
