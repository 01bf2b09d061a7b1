#pragma once
// Everything game code needs for tweens:
//   using namespace engine::tween;
//   MoveY(node, 3.0f, 0.5f).SetEase(Ease::OutBounce).SetDelay(0.2f).OnComplete([] { ... });
//   CreateSequence().Append(LocalMove(a, p, 0.75f)).Join(LocalRotate(a, {0, 0, 0}, 0.5f).SetDelay(0.25f));
//   Kill(node);                 // every tween on the node, no callbacks
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/ValueTweens.h"
