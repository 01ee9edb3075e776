// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PasswordStore.h"

#include "platform/Ui.h"

#include <QCoreApplication>
#include <QPointer>

#include <qt6keychain/keychain.h>

#include <utility>

namespace platform {
namespace {

using Status = PasswordStore::Status;

// Answers from the event loop, as the keyring does, so callers see one behaviour.
template <typename Answer>
void answerLater(QObject* context, Answer answer)
{
    // Queued even when the caller is already on the context's thread, so the answer never runs
    // inside the call that asked for it. If the context is destroyed first, Qt drops the queued
    // call and the answer is never given.
    QMetaObject::invokeMethod(context, std::move(answer), Qt::QueuedConnection);
}

// The choice here decides more than the text shown: Unavailable makes start() stop asking the
// keyring for the rest of the store's life, while NotFound and Failed leave the next call free to
// try again.
Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return Status::Ok;
    case QKeychain::EntryNotFound: return Status::NotFound;
    // Without a session bus or keyring daemon the D-Bus backends end with OtherError.
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: return Status::Unavailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied: return Status::Failed;
    }
    // Reached by an error value that has no case above, which counts as a failure of that one
    // request.
    return Status::Failed;
}

// Text for the write and remove callbacks; read() hands over a password in that place instead. The
// job must still exist, as its own error text is used unless the status is Ok or Unavailable.
QString messageFor(Status status, const QKeychain::Job& job)
{
    switch (status) {
    case Status::Ok: return {};
    case Status::Unavailable: return passwordsNotRememberedMessage();
    case Status::NotFound:
    case Status::Failed: return job.errorString();
    }
    return {};
}

template <typename Callback>
void notify(const Callback& done, Status status, const QString& text)
{
    // A caller may pass an empty callback when the result does not matter; calling an empty
    // std::function would throw.
    if (done)
        done(status, text);
}

template <typename Job>
Job* makeJob(QObject* owner, const QString& service, const QString& key)
{
    // The owner becomes the QObject parent, so destroying the store also deletes the jobs it still
    // has pending.
    auto* job = new Job(service, owner);
    job->setInsecureFallback(false); // never keep a password in a clear-text file instead
    // The job deletes itself through the event loop after finished has been emitted, so handlers
    // of that signal can still read its text and error.
    job->setAutoDelete(true);
    job->setKey(key);
    return job;
}

// The one holder of the process's store, returned by reference so that passwordStore(),
// setPasswordStore() and the exit routine can all fill, swap or empty it.
std::unique_ptr<PasswordStore>& installedStore()
{
    static std::unique_ptr<PasswordStore> store;
    return store;
}

} // namespace

QString passwordsNotRememberedMessage()
{
    return QStringLiteral("Passwords are not remembered on this desktop: no keyring service is running.");
}

PasswordStore& passwordStore()
{
    auto& store = installedStore();
    // Empty on first use and again after setPasswordStore(nullptr); either way a new keyring store
    // is made here.
    if (!store) {
        store = std::make_unique<KeychainPasswordStore>();
        // Pending keyring jobs belong to the store: end them while the application still exists.
        static const bool cleanupRegistered = [] {
            // Runs when the application object is destroyed and deletes whichever store is
            // installed at that moment. The static flag around it keeps the routine registered
            // once, however often a store is created.
            qAddPostRoutine([] { installedStore().reset(); });
            return true;
        }();
        Q_UNUSED(cleanupRegistered);
    }
    return *store;
}

std::unique_ptr<PasswordStore> setPasswordStore(std::unique_ptr<PasswordStore> store)
{
    // Ownership of the previous store passes to the caller. A reference obtained earlier from
    // passwordStore() stays valid only as long as the caller keeps that object.
    return std::exchange(installedStore(), std::move(store));
}

void KeychainPasswordStore::start(QKeychain::Job* job, std::function<void(Status)> report)
{
    // Connected before the job starts, so its end cannot be missed. With the store as context, the
    // handler is dropped if the store is destroyed first. The flag is updated before report runs,
    // so a callback that calls the store again already gets the quick Unavailable answer.
    connect(job, &QKeychain::Job::finished, this, [this, job, report = std::move(report)] {
        const Status status = statusOf(job->error());
        if (status == Status::Unavailable)
            m_available = false; // ask no more: each try could wait for a D-Bus timeout
        report(status);
    });
    job->start();
}

void KeychainPasswordStore::read(const QString& service, const QString& key, ReadCallback done)
{
    if (!m_available) {
        answerLater(this, [done = std::move(done)] { notify(done, Status::Unavailable, {}); });
        return;
    }
    auto* job = makeJob<QKeychain::ReadPasswordJob>(this, service, key);
    // The raw job pointer is good here because start() calls this lambda from within the finished
    // signal. The password is passed on only with Ok; otherwise the callback gets an empty string.
    start(job, [job, done = std::move(done)](Status status) {
        notify(done, status, status == Status::Ok ? job->textData() : QString());
    });
}

void KeychainPasswordStore::write(const QString& service, const QString& key, const QString& password,
                                  WriteCallback done)
{
    // Once the service is known to be absent no job is made, but the caller still gets its answer
    // from the event loop, with the text to show.
    if (!m_available) {
        answerLater(this, [done = std::move(done)] {
            notify(done, Status::Unavailable, passwordsNotRememberedMessage());
        });
        return;
    }
    auto* job = makeJob<QKeychain::WritePasswordJob>(this, service, key);
    job->setTextData(password);
    start(job, [job, done = std::move(done)](Status status) { notify(done, status, messageFor(status, *job)); });
}

void KeychainPasswordStore::remove(const QString& service, const QString& key, WriteCallback done)
{
    if (!m_available) {
        answerLater(this, [done = std::move(done)] {
            notify(done, Status::Unavailable, passwordsNotRememberedMessage());
        });
        return;
    }
    auto* job = makeJob<QKeychain::DeletePasswordJob>(this, service, key);
    // Removing an entry that does not exist reports NotFound with the keyring's error text, so a
    // caller can tell it from a real failure.
    start(job, [job, done = std::move(done)](Status status) { notify(done, status, messageFor(status, *job)); });
}

void MemoryPasswordStore::read(const QString& service, const QString& key, ReadCallback done)
{
    // Status and password are fixed at the time of the call, and only the answer is delayed. If
    // "a" is stored and a write of "b" follows this read at once, the read's callback still
    // receives "a".
    const Status status = !m_available ? Status::Unavailable
        : m_passwords.contains({service, key}) ? Status::Ok
                                               : Status::NotFound;
    const QString password = status == Status::Ok ? m_passwords.value({service, key}) : QString();
    answerLater(this, [status, password, done = std::move(done)] { notify(done, status, password); });
}

void MemoryPasswordStore::write(const QString& service, const QString& key, const QString& password,
                                WriteCallback done)
{
    if (m_available)
        m_passwords.insert({service, key}, password);
    const Status status = m_available ? Status::Ok : Status::Unavailable;
    const QString message = m_available ? QString() : passwordsNotRememberedMessage();
    answerLater(this, [status, message, done = std::move(done)] { notify(done, status, message); });
}

void MemoryPasswordStore::remove(const QString& service, const QString& key, WriteCallback done)
{
    // The removal is part of the test: remove() tells whether an entry was there. It is not
    // evaluated while the store is unavailable, so the entries survive until it is made available
    // again.
    const Status status = !m_available ? Status::Unavailable
        : m_passwords.remove({service, key}) ? Status::Ok
                                             : Status::NotFound;
    const QString message = status == Status::Unavailable ? passwordsNotRememberedMessage() : QString();
    answerLater(this, [status, message, done = std::move(done)] { notify(done, status, message); });
}

std::optional<QString> MemoryPasswordStore::stored(const QString& service, const QString& key) const
{
    const auto found = m_passwords.constFind({service, key});
    // An empty stored password comes back as a value, distinct from nullopt for no entry.
    // Availability plays no part.
    return found == m_passwords.cend() ? std::nullopt : std::optional<QString>(*found);
}

void tellPasswordsNotRememberedOnce()
{
    // A QPointer turns null when its store is destroyed, so a later store that happens to get the
    // same address is still told about.
    static QPointer<PasswordStore> toldFor;
    PasswordStore* store = &passwordStore();
    if (toldFor == store)
        return;
    // Set before the box is shown, so a call that arrives while the box is open does not bring up
    // a second one.
    toldFor = store;
    ui::msgBox(nullptr, passwordsNotRememberedMessage(), ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace platform
