#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Base of every full-screen menu: Display shows the menu's node, Hide hides it.
class AMenu : public VDBehaviour {
public:
    virtual void Display();
    virtual void Hide();
};

}  // namespace kuji
