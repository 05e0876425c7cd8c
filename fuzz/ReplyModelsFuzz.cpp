// Every reply model over any reply body: the transport's JSON reading, then each model's parse and
// the records the models fill. Never a crash, whatever the types or the nesting.
#include "FuzzSupport.h"
#include "api/AccessTokenResponse.h"
#include "api/GlobalConfigEntity.h"
#include "api/GlobalConfigResponse.h"
#include "api/HttpOutcome.h"
#include "api/services/AppFeedbackResponse.h"
#include "api/services/AuthResponse.h"
#include "api/services/ConnectionDetailResponse.h"
#include "api/services/CutOffResponseResponse.h"
#include "api/services/FailoverResponse.h"
#include "api/services/ForceUpdateResponse.h"
#include "api/services/GeneratePSKResponse.h"
#include "api/services/GetAllDataResponse.h"
#include "api/services/GetChannelResponse.h"
#include "api/services/Help.h"
#include "api/services/HelpResponse.h"
#include "api/services/Help_SupportTicketResponse.h"
#include "api/services/IPLocation.h"
#include "api/services/IPLocationBeforeConnectionResponse.h"
#include "api/services/IPLocationResponse.h"
#include "api/services/RandomResponse.h"
#include "api/services/ReferFriendResponse.h"
#include "api/services/RequestChannelResponse.h"
#include "api/services/SmartConnectResponse.h"
#include "api/services/SmartConnectServer.h"
#include "api/services/TunnelAccessTokenResponse.h"
#include "api/services/User.h"

namespace {

// The model is built afresh for each call and dropped on return, so no fields carry over from one
// reply to the next. What parse made of the reply is not checked: an input fails only by crashing
// or by a sanitizer's report.
template <class Model> void parseReply(const QVariantMap& reply) {
    Model model;
    model.parse(reply);
}

// A value that is not a map, such as a string, a number or a list, turns into an empty map here,
// so the record's parse also meets a body with none of its keys.
template <class Entity> void parseRecord(const QVariant& value) {
    Entity entity;
    entity.parse(value.toMap());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The test for a result comes first because json is dereferenced right after it. Text that
    // does not parse, and JSON whose top level is an array or a bare value, ends here, since the
    // models take a map.
    const auto json = HttpOutcome::parseJson(FuzzSupport::bytes(data, size));
    if (!json || json->typeId() != QMetaType::QVariantMap) {
        return 0;
    }
    const QVariantMap reply = json->toMap();
    parseReply<AccessTokenResponse>(reply);
    parseReply<AppFeedbackResponse>(reply);
    parseReply<AuthResponse>(reply);
    parseReply<ConnectionDetailResponse>(reply);
    parseReply<CutOffResponseResponse>(reply);
    parseReply<FailoverResponse>(reply);
    parseReply<ForceUpdateResponse>(reply);
    parseReply<GeneratePSKResponse>(reply);
    parseReply<GetAllDataResponse>(reply);
    parseReply<GetChannelResponse>(reply);
    parseReply<GlobalConfigResponse>(reply);
    parseReply<HelpResponse>(reply);
    parseReply<Help_SupportTicketResponse>(reply);
    parseReply<IPLocationBeforeConnectionResponse>(reply);
    parseReply<IPLocationResponse>(reply);
    parseReply<RandomResponse>(reply);
    parseReply<ReferFriendResponse>(reply);
    parseReply<RequestChannelResponse>(reply);
    parseReply<SmartConnectResponse>(reply);
    parseReply<TunnelAccessTokenResponse>(reply);
    // The records the models fill, from the body as a whole and from each of its members.
    const QVariant body = reply.value(QStringLiteral("body"));
    // A body of {"a": {"x": 1}, "b": 3} gives three values: the body itself, the inner map and 3,
    // which the records see as an empty map. With no body, or one that is a list, toMap is empty
    // and the loop runs once; the elements of a list are not visited one by one.
    for (const QVariant& value : QVariantList{body} + body.toMap().values()) {
        // Each value goes to all five records whatever its shape, so a record also meets maps
        // meant for another.
        parseRecord<GlobalConfigEntity>(value);
        parseRecord<Help>(value);
        parseRecord<IPLocation>(value);
        parseRecord<SmartConnectServer>(value);
        parseRecord<User>(value);
    }
    return 0;
}
