/*
 * Binds the names used in content files to the members of the test components and to the Element
 * values, and keeps the journal that probes write to when they wake up.
 */
#include "tests/engine/io/IoTestTypes.h"

#include "engine/core/Serialization.h"

namespace iotest {

std::vector<std::string>& ProbeJournal() {
    static std::vector<std::string> journal;
    return journal;
}

void Probe::Awake() {
    // An empty reference reads "none", and a node outside a scene is marked. A probe with nothing
    // set writes "probe: other=none mover=none".
    std::string otherText = other ? other->Name() + (other->InScene() ? "" : "(not in scene)") : "none";
    std::string moverText = mover ? mover->label : "none";
    ProbeJournal().push_back(label + ": other=" + otherText + " mover=" + moverText);
}

namespace {
// The comma expression runs RegisterEnum for its effect and then yields true.
const bool enumsRegistered =
    (engine::RegisterEnum<Element>({{"None", Element::None}, {"Fire", Element::Fire}, {"Ice", Element::Ice}}),
     true);
}

KUJI_REGISTER_COMPONENT(Mover) {
    type.Base<engine::Script>()
        .Field("speed", &Mover::speed)
        .Field("killRange", &Mover::killRange)
        .Field("count", &Mover::count)
        .Field("label", &Mover::label)
        .Field("offset", &Mover::offset)
        .Field("turn", &Mover::turn)
        .Field("tint", &Mover::tint)
        .Field("element", &Mover::element)
        .Field("target", &Mover::target)
        .Field("partner", &Mover::partner)
        .Field("spawn", &Mover::spawn)
        .Field("table", &Mover::table)
        .Field("steps", &Mover::steps)
        .Field("waypoints", &Mover::waypoints)
        .Field("tuning", &Mover::tuning);
}

KUJI_REGISTER_COMPONENT(Health) {
    type.Field("hp", &Health::hp);
}

KUJI_REGISTER_COMPONENT(BossHealth) {
    // hp is not listed again: it comes through Base<Health>, so content can also set it by way of
    // the base type.
    type.Base<Health>().Field("armour", &BossHealth::armour);
}

KUJI_REGISTER_COMPONENT(Probe) {
    type.Base<engine::Script>()
        .Field("label", &Probe::label)
        .Field("other", &Probe::other)
        .Field("mover", &Probe::mover);
}

}  // namespace iotest
