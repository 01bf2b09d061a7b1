#pragma once
// Small component types for the loader tests, registered in IoTestTypes.cpp.
#include <string>
#include <vector>

#include "engine/core/Script.h"
#include "engine/core/Serialization.h"
#include "engine/io/JsonAsset.h"
#include "engine/math/Color.h"

namespace iotest {

enum class Element { None, Fire, Ice };

struct Tuning {
    float damage = 1.0f;
    int level = 0;
    static void Describe(engine::RecordBuilder<Tuning>& b) {
        b.Field("damage", &Tuning::damage).Field("level", &Tuning::level);
    }
};

class Mover : public engine::Script {
public:
    float speed = 1.0f;
    float killRange = 5.0f;
    int count = 0;
    std::string label = "mover";
    engine::Vec3 offset{0.0f};
    engine::Quat turn{1, 0, 0, 0};
    engine::Color tint;
    Element element = Element::None;
    engine::Ref<engine::Node> target;
    engine::Ref<Mover> partner;
    engine::Ref<engine::Node> spawn;       // a prefab asset
    engine::Ref<engine::JsonAsset> table;  // a data asset
    std::vector<float> steps;
    std::vector<engine::Ref<engine::Node>> waypoints;
    Tuning tuning;
};

class Health : public engine::Component {
public:
    int hp = 10;
};

class BossHealth : public Health {
public:
    int armour = 0;
};

// Writes, when it wakes up, what its references point to: "label: other=Path mover=Name".
class Probe : public engine::Script {
public:
    std::string label = "probe";
    engine::Ref<engine::Node> other;
    engine::Ref<Mover> mover;
    void Awake() override;
};

std::vector<std::string>& ProbeJournal();

}  // namespace iotest
