#pragma once

#include <QString>
#include <functional>
#include <optional>

// Secrets of the signed-in user ("sVPNPassword", "App_Psk"): this run's memory first, the desktop's
// Secret Service for keeping them across runs.
//
// A write sets this run's copy at once and then asks the service to keep the secret; a read answers
// from this run's copy when the run knows the secret (wrote, read or removed it) and asks the service
// only otherwise; a removal forgets the copy at once and asks the service to delete its item. The
// service may hold a call for as long as its unlock prompt stays open, so nothing the run already
// knows waits on it: only a read of a secret this run has not seen waits for the service's answer.
// What the service answers to a write decides only whether the secret outlives the run.
//
// Each item belongs to an account: the one signed in when it is written, read or removed (its client
// id as stored; nobody while none is). A read finds only the items of the account signed in, so a
// secret stored for one account is never read for another; an item an older program left without
// an owner is read for nobody.
//
// A removal is recorded as due when it is asked for and forgotten once the service has no such item:
// one the service did not do (a locked keyring, its prompt dismissed, an error, a quit before the
// answer) stays due, is logged, and is asked for again as soon as the service can do it without
// asking anyone (the keyring's unlock, and before a read that goes to the service: what is found
// locked waits for the unlock) and at the next launch (removeWhatIsDue). A due removal never takes
// the item of the account signed in when it runs (that account signed in again since, and the item
// is its own again), and a write for an owner supersedes the owner's due removal of that item,
// whether or not the service takes the secret.
//
// Calls return at once; their continuations run later on the main thread, from the event loop,
// never inside the call. Calls to the service are made one at a time, in call order, except that a
// removal drops the writes of its item still waiting for their turn (their callers hear that the
// secret was not kept): the service never gets a secret whose removal was already asked for. A
// continuation of a call made before a sign-out (AccountSession::end) does not run.
//
// Secrets are never written anywhere but the service. Debug lines name the item and what happened
// to it, never the secret. Without GLib's event dispatcher the service's answers could never
// arrive: the store then answers from memory, or refuses, at once. Main thread only.
namespace CredentialStore {

// keptAcrossRuns: the service took the secret (false: this run's memory keeps it until the run ends).
using WriteDone = std::function<void(bool keptAcrossRuns)>;
// The secret, none when neither this run nor the service has it.
using ReadDone = std::function<void(const std::optional<QString>& secret)>;
// removedFromService: the service has no such item afterwards (also when there was none).
using RemoveDone = std::function<void(bool removedFromService)>;

void write(const QString& account, const QString& secret, WriteDone done = {});
void read(const QString& account, ReadDone done);
void remove(const QString& account, RemoveDone done = {});
// Removes the item of every account and the one of nobody (an older program's): the clean-up of a
// launch with nobody signed in. Nothing answers; a removal that did not happen is logged, and the
// next such launch asks again.
void removeForEveryOwner(const QString& account);
// Removes the items an older program left without an owner (read for nobody): the clean-up of every
// launch, whoever is signed in. Nothing answers; the next launch asks again.
void removeWithoutOwner(const QString& account);
// Asks again for every removal still due from an earlier run, but those of the account signed in.
void removeWhatIsDue();

// The removals asked of the service that it has not answered yet.
int pendingRemovals();
// Runs the event loop until the service has answered every removal asked of it, or the time is up
// (a prompt may hold one for ever); true when none is left. For the last steps before the process
// ends: a sign-out just before a quit still deletes the signed-out account's items.
bool waitForRemovals(int milliseconds);

} // namespace CredentialStore
