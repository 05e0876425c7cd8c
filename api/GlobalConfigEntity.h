#pragma once

#include "BaseEntity.h"

// Reads the deciphered global configuration into the program-wide switches of GlobalConfig.
class GlobalConfigEntity : public BaseEntity {
public:
    // Each switch the dictionary names with a value of the switch's type (text, JSON Boolean, JSON
    // integer) takes that value; a missing key or a value of another type keeps the switch as it is
    // (the keys of the wrong type are named in one debug line). Unknown keys are ignored.
    void parse(const QVariantMap& dictionary) override;
};
