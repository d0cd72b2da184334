#include "platform/values/dates.h"
#include "platform/values/error.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using hv::Date;

namespace {

QString calendar(const Date &d)
{
    return d.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Day numbers count from 30 December 1899; before it the whole part counts
// back while the fraction still counts forward from midnight.
TEST(Date, NumbersToCalendar)
{
    const struct
    {
        double days;
        const char *calendar;
    } cases[] = {
        {0, "1899-12-30 00:00:00"},     {1.5, "1899-12-31 12:00:00"},  {-1.5, "1899-12-29 12:00:00"},
        {-1, "1899-12-29 00:00:00"},    {-0.25, "1899-12-30 06:00:00"}, {2, "1900-01-01 00:00:00"},
        {60, "1900-02-28 00:00:00"},    {61, "1900-03-01 00:00:00"},    {45000.75, "2023-03-15 18:00:00"},
        {-657434, "0100-01-01 00:00:00"}, {2958465.99998843, "9999-12-31 23:59:59"},
        // A reading a hair before midnight is midnight of the next day.
        {1.9999999999, "1900-01-01 00:00:00"}, {-1.9999999999, "1899-12-30 00:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(calendar(Date(c.days)), QString::fromLatin1(c.calendar));
    }
}

TEST(Date, CalendarToNumbers)
{
    EXPECT_EQ(Date::fromParts(1899, 12, 30).toDouble(), 0.0);
    EXPECT_EQ(Date::fromParts(1899, 12, 31, 12).toDouble(), 1.5);
    EXPECT_EQ(Date::fromParts(1899, 12, 29, 12).toDouble(), -1.5);
    EXPECT_EQ(Date::fromParts(1899, 12, 28, 18).toDouble(), -2.75);
    EXPECT_EQ(Date::fromParts(2023, 3, 15, 18).toDouble(), 45000.75);
}

// A date-time with seconds goes to a number and back unchanged, which the
// password code relies on.
TEST(Date, SecondsSurviveTheRoundTrip)
{
    const int cases[][6] = {
        {2024, 2, 29, 23, 59, 59}, {1999, 12, 31, 0, 0, 1}, {1850, 6, 15, 8, 30, 45},
        {100, 1, 1, 0, 0, 0},      {9999, 12, 31, 23, 59, 59}, {2038, 1, 19, 3, 14, 7},
    };
    for (const auto &c : cases) {
        const Date d = Date::fromParts(c[0], c[1], c[2], c[3], c[4], c[5]);
        SCOPED_TRACE(calendar(d).toStdString());
        const Date back(d.toDouble());
        EXPECT_EQ(back.year(), c[0]);
        EXPECT_EQ(back.month(), c[1]);
        EXPECT_EQ(back.day(), c[2]);
        EXPECT_EQ(back.hour(), c[3]);
        EXPECT_EQ(back.minute(), c[4]);
        EXPECT_EQ(back.second(), c[5]);
        EXPECT_EQ(Date::fromDateTime(back.toDateTime()).toDouble(), d.toDouble());
    }
}

TEST(Date, NowAndToday)
{
    const Date now = Date::now();
    const double seconds = now.timePart().toDouble() * 86400.0;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-6) << "Now carries whole seconds";
    EXPECT_EQ(now.toDateTime().time().msec(), 0);

    const Date before = Date::today();
    const Date today = Date::today();
    EXPECT_EQ(today.toDouble(), std::trunc(today.toDouble()));
    EXPECT_LE(std::abs(today.date().daysTo(QDate::currentDate())), 1);
    const Date at = Date::now();
    const Date after = Date::today();
    EXPECT_TRUE(at.datePart() == before || at.datePart() == after);
}

TEST(Date, PartsAndDifferences)
{
    const Date d = Date::fromParts(2024, 3, 1, 13, 45, 10);
    EXPECT_EQ(d.datePart(), Date::fromParts(2024, 3, 1));
    EXPECT_EQ(d.timePart(), Date::fromParts(1899, 12, 30, 13, 45, 10));
    EXPECT_EQ(d.addDays(1.5), Date::fromParts(2024, 3, 3, 1, 45, 10));
    EXPECT_EQ(Date(0).weekday(), 7); // a Saturday
    EXPECT_EQ(Date::fromParts(2024, 3, 3).weekday(), 1);

    // Calendar days, times of day ignored, across the day-0 boundary too.
    EXPECT_EQ(Date::fromParts(2024, 3, 1, 23, 59).daysTo(Date::fromParts(2024, 3, 2, 0, 1)), 1);
    EXPECT_EQ(Date(-1.5).daysTo(Date(0.5)), 1);
    EXPECT_EQ(Date(10.9).daysTo(Date(3.1)), -7);

    EXPECT_TRUE(Date(-1) < Date(0));
    EXPECT_TRUE(Date().isZero());
}

// Calendar values are the local wall clock; a moment given in another zone
// is read on this machine's clock (UTC in the tests).
TEST(Date, LocalTime)
{
    const QDateTime inParis(QDate(2024, 7, 1), QTime(14, 0), QTimeZone("Europe/Paris"));
    EXPECT_EQ(Date::fromDateTime(inParis), Date::fromParts(2024, 7, 1, 12, 0, 0));
    EXPECT_EQ(Date::fromParts(2024, 7, 1, 12).toDateTime().timeSpec(), Qt::LocalTime);
}

TEST(Date, InvalidValues)
{
    EXPECT_THROW(Date::fromParts(2023, 2, 29), hv::RaisedError);
    EXPECT_THROW(Date::fromParts(2023, 1, 1, 24), hv::RaisedError);
    EXPECT_FALSE(Date(3e6).isValid());
    EXPECT_FALSE(Date(3e6).toDateTime().isValid());
    EXPECT_TRUE(Date(Date::kMaximum).isValid());
}
