#pragma once

#include "BaseResponse.h"

#include <QVariantMap>

// The standard reading of a reply envelope, shared by most reply models: "header" must be present
// and be an object, and becomes the model's header; "body" becomes the model's body when it is an
// object, else the body is absent (no value at all, not an empty object).
class StandardReply {
public:
    StandardReply() = delete;

    // False when the reply has no "header" object: the transport then reports it as unreadable.
    static bool read(BaseResponse& model, const QVariantMap& reply);

    // The reading of the models that need a body: "header" is taken when it is an object, "body"
    // must be an object. False without a body object.
    static bool readRequiringBody(BaseResponse& model, const QVariantMap& reply);
};

// A reply model whose whole parse is the standard reading.
class StandardResponse : public BaseResponse {
public:
    bool parse(const QVariantMap& reply) override { return StandardReply::read(*this, reply); }
};
