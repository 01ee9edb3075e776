// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace QKeychain {
class Job;
}

namespace platform {

// Protected password storage. Answers always arrive later through the callback, from the
// event loop; a caller whose object may be gone by then guards the callback (QPointer).
// Where no keyring service runs, passwords are not remembered: there is no clear-text fallback.
class PasswordStore : public QObject {
    Q_OBJECT
public:
    enum class Status { Ok, NotFound, Unavailable, Failed };
    using ReadCallback = std::function<void(Status, const QString& password)>;
    using WriteCallback = std::function<void(Status, const QString& message)>;

    using QObject::QObject;

    virtual void read(const QString& service, const QString& key, ReadCallback done) = 0;
    virtual void write(const QString& service, const QString& key, const QString& password, WriteCallback done) = 0;
    virtual void remove(const QString& service, const QString& key, WriteCallback done) = 0;
    // false once the keyring has answered that no service runs
    virtual bool available() const = 0;
};

// The process's store (the desktop keyring, created on first use).
PasswordStore& passwordStore();
// Installs `store` (nullptr: the keyring again) and returns the previous one.
std::unique_ptr<PasswordStore> setPasswordStore(std::unique_ptr<PasswordStore> store);

QString passwordsNotRememberedMessage();
// Shows that message once per run (once per installed store), as an information box.
void tellPasswordsNotRememberedOnce();

// The desktop keyring through QtKeychain (Secret Service, KWallet).
class KeychainPasswordStore final : public PasswordStore {
    Q_OBJECT
public:
    using PasswordStore::PasswordStore;

    void read(const QString& service, const QString& key, ReadCallback done) override;
    void write(const QString& service, const QString& key, const QString& password, WriteCallback done) override;
    void remove(const QString& service, const QString& key, WriteCallback done) override;
    bool available() const override { return m_available; }

private:
    void start(QKeychain::Job* job, std::function<void(Status)> report);

    bool m_available = true;
};

// Keeps passwords in memory, for tests; set unavailable it behaves like a desktop without keyring.
class MemoryPasswordStore final : public PasswordStore {
    Q_OBJECT
public:
    using PasswordStore::PasswordStore;

    void read(const QString& service, const QString& key, ReadCallback done) override;
    void write(const QString& service, const QString& key, const QString& password, WriteCallback done) override;
    void remove(const QString& service, const QString& key, WriteCallback done) override;
    bool available() const override { return m_available; }

    void setAvailable(bool available) { m_available = available; }
    // What is stored now, without waiting for a callback.
    std::optional<QString> stored(const QString& service, const QString& key) const;

private:
    using Entry = std::pair<QString, QString>;
    QHash<Entry, QString> m_passwords;
    bool m_available = true;
};

} // namespace platform
