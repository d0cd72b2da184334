#include "controls/shell/eventthrottle.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace hv::controls::shell;

// Guards against a throttle that yields too often (slow) or never (frozen window).
TEST(EventThrottle, YieldsOncePerInterval)
{
    collectDoEvents(3);
    const int before = eventLoopYields();
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    collectDoEvents();
    collectDoEvents();
    EXPECT_EQ(eventLoopYields(), before);
    EXPECT_FALSE(ran);
    collectDoEvents();
    EXPECT_EQ(eventLoopYields(), before + 1);
    EXPECT_TRUE(ran);
    collectDoEvents();
    EXPECT_EQ(eventLoopYields(), before + 1);
}

// Guards against a clock throttle that lets the loop run before its time has
// passed (slow walks) or not once it has (a frozen window).
TEST(EventThrottle, ClockYieldsWhenItsTimeHasPassed)
{
    const int before = eventLoopYields();
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    ThrottleClock clock(200);
    clock.doEvents();
    EXPECT_EQ(eventLoopYields(), before);
    EXPECT_FALSE(ran);
    QThread::msleep(220);
    clock.doEvents();
    EXPECT_EQ(eventLoopYields(), before + 1);
    EXPECT_TRUE(ran);
    clock.doEvents(); // the next turn is 200 ms away again
    EXPECT_EQ(eventLoopYields(), before + 1);
}
