#pragma once

#include "api/BaseResponse.h"
#include "outside/text/OutsideText.h"

#include <QString>

// A location reply model that no call makes: the country named under the body's "country" object.
class IPLocationResponse : public BaseResponse {
public:
    OutsideText countryName = OutsideText::composed(u"Anonymous", {}, OutsideText::Kind::Name);
    OutsideText iso;

    // Takes "header" and "body" when they are objects; a reply without a body object cannot be
    // read. A "country" object of the body gives countryName from its "name" and iso from its
    // "country", each when it is text.
    bool parse(const QVariantMap& reply) override;
};
