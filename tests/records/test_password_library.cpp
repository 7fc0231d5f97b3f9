// libsodium is opened by the first password hashed or checked, not at start; a machine without it
// refuses every guarded choice and says why, and never lets a password through.
#include "ChildRun.h"
#include "LearnerFolderTest.h"
#include "OpenLibraries.h"
#include "TestEnv.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "records/LearnerPasswords.h"
#include "records/UserAccounts.h"

#include <QFile>

using namespace Records;

namespace {

class PasswordLibraryTest : public LearnerFolderTest {
protected:
    /// The learner's value in the store beside the learner list.
    QString storedPass(const QString& name) const
    {
        Platform::IniFile store(Lock::PasswordStorePath());
        store.load();
        return store.value(Lock::UserPasswordKey(name), "Pass").value_or(QString());
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(PasswordLibraryTest, OpenedByTheFirstPasswordHashedAndTheHashIsArgon2id)
{
    if (!inChildRun()) {
        runCurrentTestInChild();
        return;
    }
    // Reading the store needs no hashing.
    EXPECT_FALSE(Lock::HasUserPassword("Ali"));
    EXPECT_EQ(Lock::CheckUserPassword("Ali", ""), Lock::PasswordCheck::Match);
    EXPECT_FALSE(sharedLibraryOpen("libsodium")) << "opened before any password was hashed";

    ASSERT_TRUE(Lock::SaveUserPassword("Ali", "pw"));
    EXPECT_TRUE(sharedLibraryOpen("libsodium"));
    // Argon2id at the interactive limits (two passes over 64 MiB, one lane), in the library's string form.
    EXPECT_TRUE(storedPass("Ali").startsWith("$argon2id$v=19$m=65536,t=2,p=1$")) << storedPass("Ali").toStdString();
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "pw"), Lock::PasswordCheck::Match);
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "pW"), Lock::PasswordCheck::NoMatch);
    EXPECT_TRUE(Lock::PasswordLibraryProblem().isEmpty());
}

TEST_F(PasswordLibraryTest, WithoutTheLibraryNoPasswordIsAcceptedOrMade)
{
    if (!inChildRun()) {
        // The stored forms are made here, where the library is; the child checks them without it.
        ASSERT_TRUE(Lock::SaveUserPassword("Ali", "pw"));
        ASSERT_TRUE(AddUserAccountRecord(10, "Learner", "pass"));
        runCurrentTestInChild({"libsodium.so.23"},
                              {{"QUENDA_TEST_LEARNER_HASH", storedPass("Ali")},
                               {"QUENDA_TEST_ACCOUNTS", QString::fromLatin1(fileBytes(AccountFilePath()).toBase64())}});
        return;
    }
    const QString hash = qEnvironmentVariable("QUENDA_TEST_LEARNER_HASH");
    ASSERT_TRUE(hash.startsWith("$argon2id$"));
    // Left in the account's settings by an older installation: moved beside the list as it is.
    auto& reg = Platform::registry();
    const QString key = Lock::PackPasswordKey(10, "Ali");
    ASSERT_TRUE(reg.createKey(Platform::RegRoot::CurrentUser, key));
    ASSERT_TRUE(reg.setValue(Platform::RegRoot::CurrentUser, key, "Pass", hash));

    // The right password is not accepted: it cannot be checked.
    EXPECT_EQ(Lock::CheckUserPassword("Ali", "pw"), Lock::PasswordCheck::NoHasher);
    EXPECT_EQ(Lock::CheckUserPassword("Ali", ""), Lock::PasswordCheck::NoHasher);
    EXPECT_EQ(storedPass("Ali"), hash) << "the stored hash is kept";
    // No learner is made with a password stored in the clear or not at all.
    EXPECT_FALSE(Lock::SaveUserPassword("Sara", "pw"));
    EXPECT_FALSE(Lock::HasUserPassword("Sara"));
    EXPECT_TRUE(Lock::PasswordLibraryProblem().contains("libsodium.so.23")) << Lock::PasswordLibraryProblem().toStdString();

    // Accounts: a hashed record is never a match, and no account is added.
    QFile accounts(AccountFilePath());
    ASSERT_TRUE(accounts.open(QIODevice::WriteOnly));
    accounts.write(QByteArray::fromBase64(qgetenv("QUENDA_TEST_ACCOUNTS")));
    accounts.close();
    EXPECT_EQ(Login("Learner", "pass"), LoginResult::NoHasher);
    EXPECT_EQ(Login("Learner", "other"), LoginResult::NoHasher);
    QString error;
    EXPECT_FALSE(AddUserAccountRecord(10, "Other", "pass", &error));
    EXPECT_TRUE(error.contains("libsodium.so.23")) << error.toStdString();
    EXPECT_EQ(ReadAccountFile().records.size(), 1);
}
