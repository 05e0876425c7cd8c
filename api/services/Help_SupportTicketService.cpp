/*
 * Posts a support ticket for one account. The ticket's fields are flattened before sending, and
 * the session mark ties the request to the account that wrote it; the outcome comes back through
 * one of the two callbacks moved into the call.
 */
#include "Help_SupportTicketService.h"

#include "api/EndpointRegistry.h"

void Help_SupportTicketService::createTicket(const Help_SupportTicketInput& input,
                                             AccountSession::Ref session,
                                             ServiceSuccess<Help_SupportTicketResponse> success,
                                             HttpFailure failure) {
    ServiceCall::send<Help_SupportTicketResponse>(
        http, HttpRequestManager::Method::POST,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::home_createTicketInZendesk),
        input.toDictionary(), ServiceCall::Flags::HeaderSet, SessionMark::of(session), std::move(success),
        std::move(failure));
}
