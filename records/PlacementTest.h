#pragma once
// The placement test's files and pages, without windows: the question bank "QuizBank.qzb" (fixed
// records of 4,891 bytes, read only), the learner's results "QuizRec.qzb" (26-byte records), the
// generated question and score pages ("Quiz.HTM", "Score.HTM"), the scoring of a section, the
// recommended level and the countdown text. Bank texts are kept as the bytes stored, so that a page
// carries them byte for byte under the code page it declares.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace Records {

struct QuizBankRecord {
    static constexpr int Size = 4891;
    int32_t Id = 0;             ///< 275: the record's Passage is the introduction page
    uint8_t Section = 0;        ///< 1 Listening, 2 Reading, 3 Radariva Use, 6 title, 7 introduction
    uint8_t Group = 0;          ///< test version 1 to 3
    QByteArray Heading;         ///< 255 bytes
    QByteArray Passage;         ///< 4,096 bytes, may hold HTML
    QByteArray Question;        ///< 255 bytes
    QByteArray Option[4];       ///< 64 bytes each
    uint8_t CorrectOption = 0;  ///< 1 to 4
    int16_t QuestionNumber = 0; ///< 0: no question
    QByteArray SoundFile;       ///< 20 bytes: archive member name and a four-character extension

    static QuizBankRecord fromBytes(const char* data);
    QByteArray toBytes() const; ///< texts padded with blanks or cut to their widths
};

struct QuizResultRecord {
    static constexpr int Size = 26;
    QByteArray Date; ///< 8 digits of the Persian date
    QByteArray Time; ///< 11 characters
    uint8_t Group = 0;
    int16_t Listening = 0, Reading = 0, RadarivaUse = 0;

    static QuizResultRecord fromBytes(const char* data);
    QByteArray toBytes() const;
};

/// Whole records of the bank; a partial tail is ignored, a missing file gives none.
QList<QuizBankRecord> ParseQuizBank(const QByteArray& bytes);
QList<QuizBankRecord> ReadQuizBank(const QString& path);
QList<QuizResultRecord> ParseQuizResults(const QByteArray& bytes);
QList<QuizResultRecord> ReadQuizResults(const QString& path);
/// Writes the record after the last whole record of the file (a partial tail is replaced), through a
/// temporary file renamed over the old one. False with `error` set when it cannot be stored.
bool AppendQuizResult(const QString& path, const QuizResultRecord& record, QString* error = nullptr);

/// The question page of a version and section (7: the introduction, right to left), and in `sound`
/// the section's sound name (trimmed; the last record of the version and section that names one).
QByteArray BuildQuizPage(const QList<QuizBankRecord>& bank, int version, int section, bool rightToLeft,
                         QString* sound = nullptr);
/// The score page of all stored results.
QByteArray BuildScorePage(const QList<QuizResultRecord>& results, int edition);

/// Right answers of a section: records of the version and section that carry a question are
/// numbered n = 1, 2, ... in file order, and `ticked(n, CorrectOption)` says whether the learner chose
/// the right option. An option outside 1 to 4 is never right.
int ScoreSection(const QList<QuizBankRecord>& bank, int version, int section,
                 const std::function<bool(int n, int option)>& ticked);

/// The recommended level for a total score in the edition.
QString GetUserLevel(int total, int edition);
/// Seconds as minutes ":" seconds, each at least two digits (900 gives 15:00).
QString SetTime(int seconds);
/// "A", "B" or "C" for versions 1 to 3, else "".
QString VersionLetter(int version);

} // namespace Records
