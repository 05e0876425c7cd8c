#pragma once

#include <QMetaType>
#include <QVariant>
#include <QtGlobal>
#include <optional>

// The traffic totals carried by "STATE_LISTENER_OBSERVER": everything received and sent since the
// program started. The fields are named bits, but they count what the tunnel reports: bytes.
struct DataTransmission {
    quint64 bitsIn = 0;  // received
    quint64 bitsOut = 0; // sent

    friend bool operator==(const DataTransmission&, const DataTransmission&) = default;

    // The totals a notification carries; none when its object is anything else.
    static std::optional<DataTransmission> fromVariant(const QVariant& object);
};

Q_DECLARE_METATYPE(DataTransmission)
