#pragma once

#include <QMap>
#include <QString>
#include <optional>

// The request-a-channel form's delegate: the sheet that holds it closes on either call.
class RequestChannelDelegate {
public:
    virtual ~RequestChannelDelegate() = default;
    virtual void requestChannelCancel() = 0;
    virtual void requestChannelOkWithProperties(const std::optional<QMap<QString, QString>>& properties) = 0;
};
