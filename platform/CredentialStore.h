#pragma once

#include <QString>
#include <functional>
#include <optional>

// Secrets of the signed-in user ("sVPNPassword", "App_Psk") in the desktop's Secret Service.
//
// The Secret Service may hold a call for as long as its unlock prompt stays open, so no call waits:
// each returns at once and its continuation runs later on the main thread, from the event loop.
// Calls are answered one at a time in the order they were made, so a read made after a write sees
// that write, and a caller that needs a secret simply continues in the continuation.
//
// A locked, refused or missing Secret Service costs the saving, not the session: a secret the
// service does not take is kept in this process's memory until the program ends and is served to
// later reads of this run. It is never written anywhere else. Debug lines name the item and the
// refusal, never the secret. Main thread only.
namespace CredentialStore {

// savedInService: the service took the secret (false: kept in memory for this run only).
using WriteDone = std::function<void(bool savedInService)>;
// The secret, none when neither the service nor this run's memory has it.
using ReadDone = std::function<void(const std::optional<QString>& secret)>;
// removedFromService: the service has no such item afterwards (also when there was none).
using RemoveDone = std::function<void(bool removedFromService)>;

void write(const QString& account, const QString& secret, WriteDone done = {});
void read(const QString& account, ReadDone done);
// Forgets the run's copy at once (in call order) and deletes the service's item.
void remove(const QString& account, RemoveDone done = {});

} // namespace CredentialStore
