#include "records/PersianDate.h"

#include <QCalendar>

namespace Module1 {

QString ToPersianDate(const QDate& day)
{
    if (!day.isValid())
        return QString();
    // Qt's Jalali calendar follows the real Persian calendar; a fixed leap day every fourth year
    // runs a day behind it for one year in four.
    static const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay p = jalali.partsFromDate(day);
    if (!p.isValid() || p.year < 0 || p.year > 9999)
        return QString();
    return QStringLiteral("%1%2%3")
        .arg(p.year, 4, 10, QChar(u'0'))
        .arg(p.month, 2, 10, QChar(u'0'))
        .arg(p.day, 2, 10, QChar(u'0'));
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
