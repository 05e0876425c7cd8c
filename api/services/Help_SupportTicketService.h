#pragma once

#include "Help_SupportTicketInput.h"
#include "Help_SupportTicketResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The help screen's support ticket: POST "home_createTicketInZendesk" with the application's
// header set. Locator id 5.
class Help_SupportTicketService : public BaseService {
public:
    // session: the account's whose ticket it is.
    void createTicket(const Help_SupportTicketInput& input, AccountSession::Ref session,
                      ServiceSuccess<Help_SupportTicketResponse> success, HttpFailure failure);
};
