#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

// Who is signed in, as an object that every change of it replaces whole: the launch makes the first
// one, and each sign-out and each sign-in (which ends the session of nobody signed in that the
// launch, or the sign-out before, began) makes the next.
//
// What the program keeps in memory for one session (a dial's attempts and flags, a report's
// payload, whatever a dial or a reply leaves) is a part of the session object: each layer defines
// the parts it keeps, as plain types, and reads them from the session now (part()). A new session
// starts with none of them, so no change of who is signed in needs a list of what to clear, and a
// report or event made from the session now is that session's alone.
//
// Work begun for the account whose answer comes later (a credential-store continuation, a reply
// that saves the account, a redial) holds the session it was begun in (Ref) and does nothing once
// that session is no longer current: a late answer never brings a signed-out account back, and
// nothing asked while nobody was signed in lands on the account that signs in next.
//
// Besides the parts, a sign-out is the signal for what is not kept in a part (a screen's field, a
// request a screen waits for, the analytics client's identity): whoever keeps some registers here
// and lets it go when the session ends, so the sign-out names none of them. Main thread only.
class AccountSession final {
public:
    // A session held by work begun in it: it can only tell whether it is still current.
    using Ref = std::shared_ptr<const AccountSession>;

    // The session now.
    static std::shared_ptr<AccountSession> current();

    AccountSession(const AccountSession&) = delete;
    AccountSession& operator=(const AccountSession&) = delete;
    ~AccountSession();

    // True until a change of who is signed in replaced this session.
    bool isCurrent() const { return !m_replaced; }

    // The session's part of that type, made (value-initialised) the first time it is asked for in
    // this session, and gone with the session.
    template <class Part> Part& part() {
        std::shared_ptr<void>& slot = m_parts[std::type_index(typeid(Part))];
        if (!slot) {
            slot = std::make_shared<Part>();
        }
        return *static_cast<Part*>(slot.get());
    }

    // A sign-out: the next session, of nobody, replaces the current one, and with it everything
    // still waiting for it. The observers run once the new session is current, in the order they
    // registered.
    static void end();
    // A sign-in: the next session, of the account signing in, replaces the one of nobody signed
    // in, so whatever was asked in that one is no longer current and nothing it kept is the
    // account's. The observers do not run: a sign-in ends no account.
    static void beginAccount();

    // Runs `observer` at every sign-out from now on, for as long as `owner` lives.
    static void onEnd(const QObject* owner, std::function<void()> observer);
    // The same for the whole run of the process (for the shared instances that are no QObject).
    static void onEndForTheRun(std::function<void()> observer);

private:
    AccountSession() = default;
    // Makes the next session the current one.
    static void replaceCurrent();

    std::unordered_map<std::type_index, std::shared_ptr<void>> m_parts;
    bool m_replaced = false;
};
