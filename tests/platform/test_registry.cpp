#include "TestEnv.h"
#include "platform/Registry.h"

using Platform::RegRoot;
using Platform::Registry;

class RegistryTest : public QuendaTest {};

TEST_F(RegistryTest, KeysAndValuesIgnoreCaseAndSurviveReload)
{
    {
        Registry r(dir() + "u.ini", dir() + "m.ini");
        ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "SoftWare\\Lindmoor32"));
        EXPECT_TRUE(r.keyExists(RegRoot::CurrentUser, "software\\LINDMOOR32\\"));
        EXPECT_TRUE(r.keyExists(RegRoot::CurrentUser, "software"));
        const QString tricky[] = {"", "  leading and trailing  ", "two\r\nlines", "\"quoted\"", "C:\\x\\y", "a=b"};
        int i = 0;
        for (const QString& v : tricky)
            ASSERT_TRUE(r.setValue(RegRoot::CurrentUser, "SOFTWARE\\lindmoor32", QString("v%1").arg(i++), v));
    }
    Registry r(dir() + "u.ini", dir() + "m.ini");
    const QString tricky[] = {"", "  leading and trailing  ", "two\r\nlines", "\"quoted\"", "C:\\x\\y", "a=b"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.value(RegRoot::CurrentUser, "Software\\Lindmoor32", QString("V%1").arg(i)), tricky[i]) << i;
    EXPECT_FALSE(r.value(RegRoot::CurrentUser, "Software\\Lindmoor32", "absent"));
}

TEST_F(RegistryTest, MachinePartIsReadOnlyAndSubKeysAreListed)
{
    writeFile("m.ini", "[SoftWare\\QuendaRadarivaProps\\102\\]\r\nRunFromHard=True\r\n"
                       "[SOFTWARE\\MICROSOFT\\MediaPlayer\\9.0]\r\n[SOFTWARE\\MICROSOFT\\MediaPlayer\\10.0\\Setup]\r\n");
    Registry r(dir() + "u.ini", dir() + "m.ini");
    EXPECT_EQ(r.value(RegRoot::Machine, "softWARE\\QuendaRadarivaProps\\102", "runfromhard"), QStringLiteral("True"));
    EXPECT_FALSE(r.setValue(RegRoot::Machine, "SoftWare\\QuendaRadarivaProps\\102", "x", "y"));
    EXPECT_FALSE(r.createKey(RegRoot::Machine, "SoftWare\\New"));
    EXPECT_EQ(r.subKeys(RegRoot::Machine, "Software\\Microsoft\\MediaPlayer"), QStringList({"9.0", "10.0"}));
    EXPECT_TRUE(r.keyExists(RegRoot::Machine, "Software\\Microsoft\\MediaPlayer\\10.0"));
    EXPECT_FALSE(r.setValue(RegRoot::CurrentUser, "No\\Such\\Key", "x", "y"));
}

TEST_F(RegistryTest, DeletingKeysTakesSubKeys)
{
    Registry r(dir() + "u.ini", dir() + "m.ini");
    ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "A\\B\\C"));
    ASSERT_TRUE(r.createKey(RegRoot::CurrentUser, "A\\BB"));
    EXPECT_TRUE(r.deleteKey(RegRoot::CurrentUser, "a\\b"));
    EXPECT_FALSE(r.keyExists(RegRoot::CurrentUser, "A\\B\\C"));
    EXPECT_TRUE(r.keyExists(RegRoot::CurrentUser, "A\\BB"));
}
