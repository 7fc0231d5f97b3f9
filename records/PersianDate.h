#pragma once
// The dates and times that learner records carry: the Persian solar date as eight digits and the
// clock time as one fixed-width text.
#include <QDate>
#include <QString>
#include <QTime>

namespace Module1 {

/// Eight digits YYYYMMDD of the day in the Persian solar calendar; empty for an invalid date and
/// for years that do not fit four digits.
QString ToPersianDate(const QDate& day);

/// The time as stored in bookmark and visit-date records: "h:mm:ss AM" (C locale), padded with
/// blanks or cut to 11 characters.
QString RecordTimeText(const QTime& time);

} // namespace Module1
