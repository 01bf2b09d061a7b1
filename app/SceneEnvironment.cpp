/*
 * Uploads one camera's view, fog and, on request, lights to a shader, which must be the program in
 * use because glUniform calls write to the current one.
 */
#include "app/SceneEnvironment.h"

#include <glm/gtc/type_ptr.hpp>

#include "app/GlShader.h"

namespace kuji::app {

void SceneEnvironment::Apply(GlShader& shader, bool withLights) const {
    glUniformMatrix4fv(shader.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(shader.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(shader.Uniform("uCameraForward"), 1, glm::value_ptr(cameraForward));
    glUniform3fv(shader.Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
    glUniform3f(shader.Uniform("uFog"), fogStart, fogEnd, fogMax);
    // A pass without lights stops here and leaves the light uniforms as they were.
    if (!withLights) return;
    glUniform3fv(shader.Uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform1i(shader.Uniform("uDirectionalCount"), directionalCount);
    if (directionalCount > 0) {
        // Sends the first directionalCount entries in one call, which relies on the array being
        // tightly packed; entries beyond the count keep their old values.
        glUniform3fv(shader.Uniform("uDirectionalDirection"), directionalCount, glm::value_ptr(directionalDirection[0]));
        glUniform3fv(shader.Uniform("uDirectionalColor"), directionalCount, glm::value_ptr(directionalColor[0]));
    }
    glUniform1i(shader.Uniform("uPointCount"), pointCount);
    if (pointCount > 0) {
        glUniform4fv(shader.Uniform("uPointPositionRange"), pointCount, glm::value_ptr(pointPositionRange[0]));
        glUniform3fv(shader.Uniform("uPointColor"), pointCount, glm::value_ptr(pointColor[0]));
    }
}

}  // namespace kuji::app
