/*
 * Checks how the notification center passes a post to its observers: synchronously, in the order
 * they registered, and under the posted name only. The tests work on the one defaultCenter(), so
 * each uses notification names of its own and observers owned by local QObjects, whose destruction
 * ends their registrations.
 */
#include "platform/NotificationCenter.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(NotificationCenter, DeliversSynchronouslyInOrderWithObjectAndUserInfo) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QObject first;
    QObject second;
    QStringList seen;
    center.addObserver(&first, "RELOAD_DATA", [&](const Notification& n) {
        seen << QStringLiteral("first:") + n.object.toString() + n.userInfo.value("k").toString();
    });
    center.addObserver(&second, "RELOAD_DATA",
                       [&](const Notification&) { seen << QStringLiteral("second"); });
    center.addObserver(&second, "OTHER", [&](const Notification&) { seen << QStringLiteral("other"); });
    center.post("RELOAD_DATA", QStringLiteral("o"), {{"k", QStringLiteral("v")}});
    // Read straight after post() with no event loop turn, so delivery must be synchronous;
    // "first:" + "o" + "v" gives "first:ov", and the OTHER handler adds nothing.
    EXPECT_EQ(seen, (QStringList{"first:ov", "second"}));
}

TEST(NotificationCenter, ObserversEndWithTheirOwnerOrOnRemoval) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    int count = 0;
    auto owner = std::make_unique<QObject>();
    QObject keeper;
    center.addObserver(owner.get(), "USER_LOGOUT", [&](const Notification&) { ++count; });
    center.addObserver(&keeper, "USER_LOGOUT", [&](const Notification&) { ++count; });
    center.post("USER_LOGOUT");
    EXPECT_EQ(count, 2);
    owner.reset();
    center.post("USER_LOGOUT");
    // Only keeper's handler is left to run, taking the count from 2 to 3.
    EXPECT_EQ(count, 3);
    center.removeObserver(&keeper, "USER_LOGOUT");
    center.post("USER_LOGOUT");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(center.observerCount("USER_LOGOUT"), 0);
}

TEST(NotificationCenter, HandlersMayRemoveAndAddObserversWhileDelivering) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QObject a;
    QObject b;
    auto late = std::make_unique<QObject>();
    QStringList seen;
    center.addObserver(&a, "CHECK_CUT_OFF", [&](const Notification&) {
        seen << QStringLiteral("a");
        // Without a name; b registered after a, so its turn in this post has not come yet.
        center.removeObserver(&b);
        center.addObserver(late.get(), "CHECK_CUT_OFF",
                           [&](const Notification&) { seen << QStringLiteral("late"); });
    });
    center.addObserver(&b, "CHECK_CUT_OFF", [&](const Notification&) { seen << QStringLiteral("b"); });
    center.post("CHECK_CUT_OFF");
    EXPECT_EQ(seen, QStringList{"a"}); // b was removed first; late joins from the next post
    // Otherwise a would run again in the second post, adding another "a" and registering late
    // twice.
    center.removeObserver(&a);
    center.post("CHECK_CUT_OFF");
    EXPECT_EQ(seen, (QStringList{"a", "late"}));
}

} // namespace
