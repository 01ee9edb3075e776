// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PasswordStore.h"

#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Status = platform::PasswordStore::Status;

// Checks password stores whose read, write and remove report through a callback instead of a
// return value. The helpers wrap one store call each in await, which runs the Qt event loop until
// a status and a text have arrived, so the tests read as straight-line code. The in-memory store
// is tried for round trips, deferred answers and a missing keyring, the keychain store for a key
// that does not exist. One test swaps the process-wide store and has to put the earlier one back.
struct Reply {
    Status status;
    QString text;
};

// Runs one store call and waits for its callback; nullopt when none came before the deadline.
template <typename Call>
std::optional<Reply> await(Call call, int deadlineMs = 5000)
{
    std::optional<Reply> reply;
    call([&reply](Status status, const QString& text) { reply = Reply{status, text}; });
    // qWaitFor processes events while it polls, which lets an answer queued on the event loop
    // arrive; a plain sleep would hold it back.
    if (!QTest::qWaitFor([&reply] { return reply.has_value(); }, deadlineMs))
        return std::nullopt;
    return reply;
}

std::optional<Reply> readFrom(platform::PasswordStore& store, const QString& key, int deadlineMs = 5000)
{
    // The generic parameter takes await's callback as it is, so the store's callback type need not
    // be named here.
    return await([&](auto done) { store.read("Tavik Oracle", key, done); }, deadlineMs);
}

std::optional<Reply> writeTo(platform::PasswordStore& store, const QString& key, const QString& password)
{
    return await([&](auto done) { store.write("Tavik Oracle", key, password, done); });
}

std::optional<Reply> removeFrom(platform::PasswordStore& store, const QString& key)
{
    return await([&](auto done) { store.remove("Tavik Oracle", key, done); });
}

TEST(MemoryPasswordStoreTest, StoresReadsAndRemovesPasswords)
{
    platform::MemoryPasswordStore store;

    auto reply = writeTo(store, "Pwd:scott:ORCL", "tiger");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::Ok);

    reply = readFrom(store, "Pwd:scott:ORCL");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::Ok);
    EXPECT_EQ(reply->text, "tiger");

    // The same letters in another case: keys are compared exactly, so this one counts as absent.
    reply = readFrom(store, "pwd:SCOTT:orcl");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::NotFound);

    reply = removeFrom(store, "Pwd:scott:ORCL");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::Ok);
    EXPECT_FALSE(store.stored("Tavik Oracle", "Pwd:scott:ORCL"));

    reply = removeFrom(store, "Pwd:scott:ORCL");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::NotFound);
}

TEST(MemoryPasswordStoreTest, AnswersFromTheEventLoopNotInsideTheCall)
{
    platform::MemoryPasswordStore store;
    bool answered = false;
    store.write("Tavik Oracle", "Password", "tiger", [&](Status, const QString&) { answered = true; });
    // No events have run since write returned, so an answer given inside the call would already
    // have set the flag.
    EXPECT_FALSE(answered);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
}

TEST(MemoryPasswordStoreTest, WithoutAKeyringNothingIsStoredAndTheUserCanBeTold)
{
    platform::MemoryPasswordStore store;
    store.setAvailable(false);
    EXPECT_FALSE(store.available());

    auto reply = writeTo(store, "Password", "tiger");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::Unavailable);
    EXPECT_EQ(reply->text, "Passwords are not remembered on this desktop: no keyring service is running.");
    EXPECT_FALSE(store.stored("Tavik Oracle", "Password"));

    reply = readFrom(store, "Password");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::Unavailable);
    // The explanation for the user comes with the write only; a read reports the status with an
    // empty text.
    EXPECT_TRUE(reply->text.isEmpty());
}

TEST(PasswordStoreTest, AnInstalledStoreServesTheProcessUntilTheKeyringIsRestored)
{
    auto memory = std::make_unique<platform::MemoryPasswordStore>();
    // Ownership moves into setPasswordStore next, so the bare pointer is kept for comparing
    // addresses.
    auto* installed = memory.get();
    auto previous = platform::setPasswordStore(std::move(memory));
    EXPECT_EQ(&platform::passwordStore(), installed);

    // Null takes the installed store out and hands it back to the caller; the next passwordStore()
    // then yields a keychain store.
    auto removed = platform::setPasswordStore(nullptr);
    EXPECT_EQ(removed.get(), installed);
    EXPECT_NE(dynamic_cast<platform::KeychainPasswordStore*>(&platform::passwordStore()), nullptr);
    platform::setPasswordStore(std::move(previous));
}

// Reads a key that was never written, so a desktop with a running keyring is left untouched.
TEST(KeychainPasswordStoreTest, AnswersWithoutHangingAndRemembersAMissingKeyring)
{
    platform::KeychainPasswordStore store;
    const QString key = QStringLiteral("tavik-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    // D-Bus gives up after 25 s, so an answer must come well within a minute.
    auto reply = readFrom(store, key, 60000);
    ASSERT_TRUE(reply) << "the keyring store never answered";
    // NotFound means that a keyring did answer. The checks below need a missing one, so the test
    // is skipped rather than failed.
    if (reply->status == Status::NotFound) {
        EXPECT_TRUE(store.available());
        GTEST_SKIP() << "a keyring service runs here";
    }
    ASSERT_EQ(reply->status, Status::Unavailable);
    EXPECT_FALSE(store.available());

    // Known to be missing now: answered at once, and never written anywhere else.
    reply = writeTo(store, key, "secret");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::Unavailable);
    EXPECT_EQ(reply->text, platform::passwordsNotRememberedMessage());
}

} // namespace
