#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// An expanding ring of fire that faces the camera; its heat distortion rises and falls once
// over the wave's short life.
class Firewave : public VDBehaviour {
public:
    float m_StartScale = 0.0f;
    float m_EndScale = 1.0f;
    float m_Intensity = 0.5f;
    float m_Duration = 0.5f;
    float m_Time = 0.0f;  // since the start

    void Start() override;
    void Update() override;

private:
    void FaceCamera();
};

}  // namespace kuji
