#pragma once

#include "BaseEntity.h"

// Reads the deciphered global configuration into the program-wide switches of GlobalConfig.
class GlobalConfigEntity : public BaseEntity {
public:
    // Each switch the dictionary names with a value of the switch's type (text, JSON Boolean, JSON
    // integer) takes that value; a missing key or a value of another type keeps the switch as it is
    // (the keys of the wrong type are named in one debug line). Unknown keys are ignored.
    //
    // The update notice's four keys ("is_force_update", "is_force_update_mendatory" as Booleans,
    // "force_update_html", "force_update_file_url" as texts), when the file names them with that
    // type, are stored in the defaults store under the same names.
    void parse(const QVariantMap& dictionary) override;

private:
    static void storeUpdateNotice(const QVariantMap& dictionary);
};
