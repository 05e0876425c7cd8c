#pragma once

#include "api/BaseResponse.h"

// A reply model that no call makes: it keeps the whole reply as its body and no header.
class RandomResponse : public BaseResponse {
public:
    bool parse(const QVariantMap& reply) override {
        body = reply;
        return true;
    }
};
