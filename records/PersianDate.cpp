#include "records/PersianDate.h"

namespace Module1 {

QString ToPersianDate(const QDate& day)
{
    if (!day.isValid())
        return QString();
    // C++ division truncates towards zero and the remainder takes the dividend's sign, as the
    // rule's arithmetic needs.
    const qint64 d = QDate(1987, 3, 21).daysTo(day);
    qint64 y = d / 365;
    qint64 r = d - y * 365;
    if (y >= 1)
        r -= (y - 1) / 4 + 1;
    qint64 year = 1366 + y;
    if (r < 0) {
        --year;
        r += 365;
        if ((year - 1366) % 4 == 0)
            r += 1;
    }
    // Far ahead the leap days passed exceed a year and the rule gives no day of any month.
    if (r < 0 || r > 365 || year < 0 || year > 9999)
        return QString();
    qint64 month, dayOfMonth;
    if (r <= 186) {
        month = 1 + r / 31;
        dayOfMonth = 1 + r % 31;
    } else {
        month = 7 + (r - 186) / 30;
        dayOfMonth = 1 + (r - 186) % 30;
    }
    if (month > 12)
        return QString();
    return QStringLiteral("%1%2%3")
        .arg(year, 4, 10, QChar(u'0'))
        .arg(month, 2, 10, QChar(u'0'))
        .arg(dayOfMonth, 2, 10, QChar(u'0'));
}

QString RecordTimeText(const QTime& time)
{
    if (!time.isValid())
        return QString(11, u' ');
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString text = QStringLiteral("%1:%2:%3 %4")
                             .arg(hour12)
                             .arg(time.minute(), 2, 10, QChar(u'0'))
                             .arg(time.second(), 2, 10, QChar(u'0'))
                             .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    return text.leftJustified(11, u' ', true);
}

} // namespace Module1
