#include "TestEnv.h"
#include "platform/IniFile.h"

#include <QFile>
#include <sys/stat.h>

using Platform::IniFile;

class IniFileTest : public QuendaTest {};

TEST_F(IniFileTest, ReadsTheWayWindowsDoes)
{
    IniFile ini;
    ini.parse(QStringLiteral("; comment\r\n[Options]\r\nWMP = True  \r\nPath=a=b=c\r\nQuoted=\"  x  \"\r\n"
                             "[ Other ]\nkey=v\n"));
    struct Case { const char* section; const char* key; std::optional<QString> want; };
    const Case cases[] = {
        {"Options", "WMP", QStringLiteral("True")},
        {"OPTIONS", "wmp", QStringLiteral("True")},          // any case
        {"options", "Path", QStringLiteral("a=b=c")},        // value keeps its '='
        {"Options", "Quoted", QStringLiteral("  x  ")},      // surrounding quotes removed
        {"other", "KEY", QStringLiteral("v")},               // LF only, section name trimmed
        {"Options", "missing", std::nullopt},
        {"Missing", "WMP", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.value(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, WritingKeepsOtherLinesAndSpelling)
{
    const QString path = writeFile("a.ini", "; keep me\r\n[Sec]\r\nOne=1\r\n\r\n[Next]\r\nx=y\r\n");
    IniFile ini(path);
    ASSERT_EQ(ini.load(), IniFile::LoadStatus::Ok);
    ini.setValue("SEC", "one", "uno");
    ini.setValue("sec", "Two", "2");
    ini.setValue("New", "k", "v");
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("; keep me\r\n[Sec]\r\nOne=uno\r\nTwo=2\r\n\r\n[Next]\r\nx=y\r\n[New]\r\nk=v\r\n"));
}

TEST_F(IniFileTest, MissingUnreadableAndReadOnlyFiles)
{
    IniFile missing(dir() + "none.ini");
    EXPECT_EQ(missing.load(), IniFile::LoadStatus::Missing);
    EXPECT_FALSE(missing.value("a", "b"));

    IniFile folder(dir());
    EXPECT_EQ(folder.load(), IniFile::LoadStatus::Unreadable);

    const QString path = writeFile("ro.ini", "[a]\r\nb=c\r\n");
    ::chmod(QFile::encodeName(path).constData(), 0444);
    IniFile ro(path);
    ASSERT_EQ(ro.load(), IniFile::LoadStatus::Ok);
    ro.setValue("a", "b", "d");
    EXPECT_FALSE(ro.save());
    EXPECT_FALSE(ro.errorString().isEmpty());
    IniFile again(path);
    again.load();
    EXPECT_EQ(again.value("a", "b"), QStringLiteral("c"));
}

TEST_F(IniFileTest, MalformedTextNeverFails)
{
    IniFile ini;
    ini.parse(QStringLiteral("=novalue\r\n[unclosed\r\nk=v\r\n]\r\nno equals here\r\n[]\r\n=\r\n"));
    EXPECT_EQ(ini.value("unclosed", "k"), QStringLiteral("v"));
    ini.setValue("unclosed", "k2", "v2");
    EXPECT_EQ(ini.value("UNCLOSED", "K2"), QStringLiteral("v2"));
}

TEST_F(IniFileTest, AnsiFilesFromWindowsAreRead)
{
    const QString path = writeFile("w.ini", "[s]\r\nname=\xD3\xE1\xC7\xE3\r\n"); // Windows-1256 text
    IniFile ini(path);
    ASSERT_EQ(ini.load(), IniFile::LoadStatus::Ok);
    EXPECT_EQ(ini.value("s", "name"), QStringLiteral(u"\u0633\u0644\u0627\u0645"));
}
