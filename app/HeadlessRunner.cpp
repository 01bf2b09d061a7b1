#include "app/HeadlessRunner.h"

#include "app/GameHost.h"
#include "app/QuitSignal.h"

namespace kuji::app {

int HeadlessRunner::Run(int frames, float dt) {
    for (int frame = 0; frames == 0 || frame < frames; ++frame) {
        if (host_.QuitRequested() || QuitSignal::Raised()) break;
        host_.Step(dt);
    }
    host_.Quit();
    return 0;
}

}  // namespace kuji::app
