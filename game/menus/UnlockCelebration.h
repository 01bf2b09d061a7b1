#pragma once
#include <string>

namespace engine {
class Node;
}

namespace kuji {

// The moment a skin is unlocked: stars and coins burst out of the tile and fade, a fanfare
// plays and the phone gives a strong impact.
class UnlockCelebration {
public:
    static constexpr int PIECES = 18;
    static constexpr float DURATION = 0.9f;
    static inline const std::string SOUND = "Unlock";
    static inline const std::string PIECE_NAME = "Confetti";

    // Bursts from the centre of `tile` (a UI node); the pieces are its children until they fade.
    static void Play(engine::Node* tile);
};

}  // namespace kuji
