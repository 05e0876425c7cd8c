#pragma once

#include "SmartConnectServer.h"
#include "api/BaseResponse.h"

#include <QList>

// The reply model of the smart-connect servers; the bundle's smart-connect file is read with it too.
class SmartConnectResponse : public BaseResponse {
public:
    QList<SmartConnectServer> servers;

    // The standard reading; then, when the body holds "smart_connect", that value must be an array of
    // objects, each read into a server in array order. Without a body or without "smart_connect" the
    // list stays empty. False (unreadable) without a "header" object, when "smart_connect" is not an
    // array or when one of its elements is not an object.
    bool parse(const QVariantMap& reply) override;
};
