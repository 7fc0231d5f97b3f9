/*
 * Turns a "/"-separated phrase list into the bytes of an XML speech grammar and reads such bytes
 * back into phrases. Writing cuts the list into items, normalises each one, and emits one ID
 * definition and one rule per item before converting the text to ANSI. An item's position, counted
 * from 1, ties its ID to its rule. Reading streams the XML, gathers the text of each P element and
 * strips the plus marks that writing put before the words.
 */
#include "audio/GrammarFile.h"

#include "audio/AudioHelpers.h"
#include "platform/CodePage.h"

#include <QXmlStreamReader>

namespace Audio {

QStringList splitPhraseList(QString& list)
{
    list = list.trimmed();
    // With a closing "/" the last piece of the split is empty, so dropping it loses no phrase:
    // "a/b" becomes "a/b/", splits into "a", "b" and "", and gives two items.
    if (!list.endsWith(QLatin1Char('/')))
        list += QLatin1Char('/');
    QStringList items = list.split(QLatin1Char('/'));
    items.removeLast(); // the text after the last "/" is not an item
    return items;
}

QString prepareGrammarItem(QString item)
{
    Module1::CleanTextForSpeech2(item);
    return Module1::NormalizeSentence(item);
}

namespace {

QString escaped(const QString& text)
{
    QString out = text;
    // The ampersand goes first: replaced later, it would also hit the ampersands of entities just
    // written and escape them twice.
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

int wordCount(const QString& text)
{
    return int(text.count(QLatin1Char(' '))) + 1;
}

} // namespace

QByteArray grammarFileBytes(QString& list, int editionNumber)
{
    const QStringList items = splitPhraseList(list);
    const QString blankLine = QStringLiteral("\r\n\r\n");
    QString text = QStringLiteral("<GRAMMAR LANGID=\"409;9\"><DEFINE>") + blankLine;
    for (int k = 1; k <= items.size(); ++k)
        text += QStringLiteral("<ID NAME=\"Thenumber%1\" VAL=\"%1\"/>").arg(k) + blankLine;
    text += QStringLiteral("</DEFINE>") + blankLine;
    for (int k = 1; k <= items.size(); ++k) {
        const QString w = prepareGrammarItem(items.at(k - 1));
        const QString pron = editionNumber == 22 ? QStringLiteral(" PRON =\"") + escaped(w) + QLatin1Char('"')
                                                 : QString();
        QString words = escaped(w);
        // The first word's plus comes from the literal after MAX, so each blank adds one for the
        // word that follows: "red car" becomes "+red +car" with MAX 2.
        words.replace(QLatin1Char(' '), QLatin1String(" +"));
        text += QStringLiteral("<RULE ID=\"Thenumber%1\" TOPLEVEL=\"ACTIVE\"><P ").arg(k) + pron
                + QStringLiteral(" MAX =\"%1\">+").arg(wordCount(w)) + words + QStringLiteral("</P>  </RULE>")
                + blankLine;
    }
    text += QStringLiteral("</GRAMMAR>\r\n");
    return Platform::toAnsi(text);
}

std::optional<QStringList> readGrammarFile(const QByteArray& bytes)
{
    QXmlStreamReader xml(Platform::decodeAnsi(bytes));
    // Entities beyond XML's own five are never expanded.
    xml.setEntityResolver(nullptr);
    QStringList rules;
    bool inPhrase = false;
    bool sawGrammar = false;
    QString phrase;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            if (xml.name().compare(QLatin1String("GRAMMAR"), Qt::CaseInsensitive) == 0)
                sawGrammar = true;
            else if (xml.name().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0) {
                inPhrase = true;
                phrase.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            if (inPhrase)
                phrase += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (inPhrase && xml.name().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0) {
                inPhrase = false;
                QStringList words;
                for (QString word : phrase.split(QLatin1Char(' '))) {
                    // Removes one plus only, the mark added on writing. Pieces left empty by a
                    // double blank or a lone plus are dropped.
                    if (word.startsWith(QLatin1Char('+')))
                        word.remove(0, 1);
                    if (!word.isEmpty())
                        words << word;
                }
                rules << words.join(QLatin1Char(' '));
            }
            break;
        default:
            break;
        }
    }
    // Rules gathered before an XML error are discarded here, so a caller gets no partial list.
    if (xml.hasError() || !sawGrammar)
        return std::nullopt;
    return rules;
}

} // namespace Audio
