#include "platform/CodePage.h"
#include "platform/PersianLetters.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(CodePage, EveryByteRoundTripsInBothCodePages)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    for (CodePage cp : {CodePage::Windows1256, CodePage::Windows1252}) {
        const QString text = decodeAnsi(all, cp);
        ASSERT_EQ(text.size(), 256);
        const AnsiText back = encodeAnsi(text, cp);
        EXPECT_TRUE(back.ok()) << back.unmappable.toStdString();
        EXPECT_EQ(back.bytes, all);
    }
}

TEST(CodePage, ArabicLettersAndPersianYeh)
{
    // 0xC7 alef, 0xE1 lam in Windows-1256; Persian yeh has no byte of its own and takes 0xED.
    EXPECT_EQ(decodeAnsi(QByteArray("\xC7\xE1"), CodePage::Windows1256), QStringLiteral(u"\u0627\u0644"));
    EXPECT_EQ(encodeAnsi(QStringLiteral(u"\u06CC"), CodePage::Windows1256).bytes, QByteArray("\xED"));
    EXPECT_EQ(decodeAnsi(QByteArray("\xE9"), CodePage::Windows1252), QStringLiteral(u"\u00E9"));
}

TEST(CodePage, MissingCharactersAreReportedNotDropped)
{
    const AnsiText r = encodeAnsi(QStringLiteral(u"a\u4E2Db\u4E2D\u20AC"), CodePage::Windows1256);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.unmappable, QStringLiteral(u"\u4E2D"));
    EXPECT_EQ(r.bytes, QByteArray("a?b?\x80"));
}

TEST(CodePage, StoredYehAndKafShowAsPersianLettersAndCompareAsOne)
{
    // "علی" stored in a 1256 file comes back with the Arabic yeh; a Farsi reader sees the Persian one.
    const QString stored = decodeAnsi(QByteArray("\xDA\xE1\xED"), CodePage::Windows1256);
    EXPECT_EQ(stored, QStringLiteral(u"\u0639\u0644\u064A"));
    EXPECT_EQ(persianLetters(stored), QStringLiteral(u"\u0639\u0644\u06CC"));
    // 0xDF is the Arabic kaf, 0x98 the Persian keheh: both show as the keheh.
    EXPECT_EQ(persianLetters(decodeAnsi(QByteArray("\xDF\x98"))), QStringLiteral(u"\u06A9\u06A9"));
    EXPECT_EQ(persianLetters(u"Sara 12"), QStringLiteral("Sara 12"));

    // A reader takes both kaf forms for one letter; a stored name keeps the one it has (1256 has
    // both), so two learners may differ there alone.
    struct Case { const char16_t* a; const char16_t* b; bool same; bool sameStored; };
    const Case cases[] = {
        {u"\u0639\u0644\u06CC", u"\u0639\u0644\u064A", true, true},  // yeh forms
        {u"\u06A9\u0627\u0645", u"\u0643\u0627\u0645", true, false}, // kaf forms
        {u"sara", u"SARA", true, true},
        {u"\u0639\u0644\u06CC", u"\u0639\u0644", false, false},
        {u"\u06A9\u0627\u0645", u"\u06AF\u0627\u0645", false, false}, // gaf is another letter
        {u"\u0639\u0644\u06CC\u200C\u0631\u0636\u0627", u"\u0639\u0644\u06CC \u0631\u0636\u0627", true, false}, // half space, space
        {u"\u0639\u0644\u06CC\u200C\u0631\u0636\u0627", u"\u0639\u0644\u06CC\u0631\u0636\u0627", false, false}, // and none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(samePersianName(QStringView(c.a), QStringView(c.b)), c.same)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
        EXPECT_EQ(sameStoredName(QStringView(c.a), QStringView(c.b)), c.sameStored)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
    }
    // A stored name is shown with the Persian yeh and its own kaf, and stored back as it was.
    const QString kaf = decodeAnsi(QByteArray("\xDF\xD1\xED\xE3"));
    EXPECT_EQ(shownName(kaf), QStringLiteral(u"\u0643\u0631\u06CC\u0645"));
    EXPECT_EQ(storedLetters(shownName(kaf)), kaf);
}
