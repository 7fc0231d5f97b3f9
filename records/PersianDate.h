#pragma once
// The dates and times that learner records carry: the Persian solar date by the program's own rule
// (a 365-day year with a leap day every fourth year from 1366, starting 21 March 1987) and the
// clock time as one fixed-width text.
#include <QDate>
#include <QString>
#include <QTime>

namespace Module1 {

/// Eight digits YYYYMMDD of the day in the program's Persian calendar; empty for an invalid date
/// and for days the rule cannot name (its leap days outrun the year far in the future).
QString ToPersianDate(const QDate& day);

/// The time as stored in bookmark and visit-date records: "h:mm:ss AM" (C locale), padded with
/// blanks or cut to 11 characters.
QString RecordTimeText(const QTime& time);

} // namespace Module1
