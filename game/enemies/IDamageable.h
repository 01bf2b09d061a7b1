#pragma once

namespace kuji {

// Something that takes several hits: hit points and armour points, with their maxima. The health
// bar reads it from the object it sits under.
class IDamageable {
public:
    virtual ~IDamageable() = default;

    virtual int hps() const = 0;
    virtual void setHps(int value) = 0;
    virtual int armorHps() const = 0;
    virtual void setArmorHps(int value) = 0;
    virtual int maxHps() const = 0;
    virtual void setMaxHps(int value) = 0;
    virtual int maxArmor() const = 0;
    virtual void setMaxArmor(int value) = 0;
};

}  // namespace kuji
