// The spell check reaches Hunspell through its C interface (opened on first use): the same verdicts
// and suggestions as its C++ class, in English and in French (a dictionary in UTF-8). This test
// program links the library for the comparison.
#include "TestEnv.h"

#include "dictionary/SpellCheck.h"

#include <hunspell/hunspell.hxx>

using namespace Dictionary;

namespace {

class SpellLibraryTest : public QuendaTest {};

} // namespace

TEST_F(SpellLibraryTest, SameVerdictsAndSuggestionsAsTheCppClass)
{
    struct Language {
        bool french;
        const char* name;
        QStringList words;
    };
    const Language languages[] = {
        {false, "en_US", {"Thiss", "tset", "recieve", "colour", "house", "Tehran", "xyzq", "teh"}},
        {true, "fr", {"éléphnt", "maison", "bonjuor", "garçon", "élève", "ecole", "fenetre"}},
    };
    for (const Language& l : languages) {
        SCOPED_TRACE(l.name);
        QString why;
        std::unique_ptr<SpellBackend> backend = openHunspell(l.french, &why);
        ASSERT_TRUE(backend) << why.toStdString();
        const QByteArray base = QByteArray("/usr/share/hunspell/") + l.name;
        Hunspell reference((base + ".aff").constData(), (base + ".dic").constData());
        const bool utf8 = reference.get_dict_encoding() == "UTF-8";
        auto encode = [&](const QString& w) { return utf8 ? w.toStdString() : w.toLatin1().toStdString(); };
        for (const QString& word : l.words) {
            SCOPED_TRACE(word.toStdString());
            EXPECT_EQ(backend->spell(word), reference.spell(encode(word)));
            QStringList expected;
            for (const std::string& s : reference.suggest(encode(word)))
                expected << (utf8 ? QString::fromStdString(s) : QString::fromLatin1(s.data(), qsizetype(s.size())));
            EXPECT_EQ(backend->suggest(word), expected);
        }
        // A word added for the run passes from then on.
        EXPECT_FALSE(backend->spell("Quendaword"));
        backend->add("Quendaword");
        EXPECT_TRUE(backend->spell("Quendaword"));
    }
}
