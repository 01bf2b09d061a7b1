#include "tests/game/flow/FlowWorld.h"
