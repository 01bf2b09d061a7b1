#include "engine/core/Engine.h"

int main(int argc, char** argv) {
    engine::Engine engine;
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    return 0;
}
