// The cut-off announcement's keys and answers.
#include "app/cutoff/CutOffManager.h"

#include "api/services/CutOffResponseResponse.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how the shared manager turns a parsed reply into stored values, and how it then answers
// from them about the period, the connection count and the member-area address. A test saves a
// reply or writes the keys straight to the defaults, then asks the manager or reads the keys back.
// The store is shared by the whole process, so the fixture empties it before and after each test.
// The keys are spelled out here, so a key changed in the manager, which would lose sight of values
// already stored, fails these tests.
const QString kPre = QStringLiteral("CutOffManager.preCutOffDateTime");
const QString kPost = QStringLiteral("CutOffManager.postCutOffDateTime");
const QString kLimit = QStringLiteral("CutOffManager.connectionCountLimit");
const QString kMemberArea = QStringLiteral("CutOffManager.userMemberArea");
const QString kCount = QStringLiteral("CutOffManager.connectionCount");

std::shared_ptr<CutOffResponseResponse> replyWithBody(const QVariantMap& body) {
    auto reply = std::make_shared<CutOffResponseResponse>();
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(reply->parse({{"header", QVariantMap{{"code", 0}, {"message", ""}}}, {"body", body}}));
    return reply;
}

class CutOffManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    void SetUp() override { UserDefaults::standard().removePersistentDomain(); }
    void TearDown() override { UserDefaults::standard().removePersistentDomain(); }

    CutOffManager& manager = CutOffManager::shared();
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(CutOffManagerTest, AReplyIsStoredFieldByField) {
    manager.saveCutOffTimes(replyWithBody({
        {"pre_cutoff_datetime", "2030-01-02 03:04:05"},
        {"post_cutoff_datetime", "2030-02-01 23:59:59"},
        {"connection_count", 3},
        {"member_area_url", "https://members.example/area"},
    }));
    // The text of the reply is stored as a date and time; the period test below shows that a date
    // left as text does not count.
    EXPECT_EQ(defaults.object(kPre).typeId(), QMetaType::QDateTime);
    // The reply names no time zone, and its times are taken as local time.
    EXPECT_EQ(manager.preCutOffDate(), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::LocalTime));
    EXPECT_EQ(manager.postCutOffDate(), QDateTime(QDate(2030, 2, 1), QTime(23, 59, 59), Qt::LocalTime));
    EXPECT_EQ(defaults.object(kLimit), QVariant(qint64(3)));
    EXPECT_EQ(manager.memberAreaURL(), "https://members.example/area");

    // Missing or ill-typed fields keep their keys; a date in another format removes its date.
    manager.saveCutOffTimes(replyWithBody({
        {"pre_cutoff_datetime", "02/01/2030 03:04"},
        {"post_cutoff_datetime", 20300201},
        {"connection_count", "7"},
    }));
    // The slashed pre date is text that cannot be read as a date, so its key goes. The post date
    // is a number and the limit "7" a text, both of the wrong type, and the address is missing, so
    // those three keep the values of the first reply.
    EXPECT_FALSE(defaults.contains(kPre));
    EXPECT_EQ(manager.postCutOffDate(), QDateTime(QDate(2030, 2, 1), QTime(23, 59, 59), Qt::LocalTime));
    EXPECT_EQ(defaults.object(kLimit), QVariant(qint64(3)));
    EXPECT_EQ(manager.memberAreaURL(), "https://members.example/area");

    // A reply of another class, or one without a body, changes nothing.
    auto noBody = std::make_shared<CutOffResponseResponse>();
    ASSERT_TRUE(noBody->parse({{"header", QVariantMap{{"code", 0}}}}));
    manager.saveCutOffTimes(noBody);
    manager.saveCutOffTimes(std::make_shared<StandardResponse>());
    // A null reply is accepted as well and leaves the store alone.
    manager.saveCutOffTimes(nullptr);
    EXPECT_EQ(defaults.object(kLimit), QVariant(qint64(3)));
}

TEST_F(CutOffManagerTest, ThePeriodNeedsBothDatesAroundNow) {
    // Read once for all rows. The nearest bound is an hour away, so the moments that pass before
    // the manager reads the clock cannot change an answer.
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char* name;
        QVariant pre;
        QVariant post;
        bool inPeriod;
    } cases[] = {
        {"an hour ago to tomorrow", now.addSecs(-3600), now.addDays(1), true},
        {"not begun", now.addSecs(3600), now.addDays(1), false},
        {"over", now.addDays(-2), now.addSecs(-3600), false},
        {"no post date", now.addSecs(-3600), QVariant(), false},
        {"no pre date", QVariant(), now.addDays(1), false},
        {"a pre date stored as text", "2000-01-01 00:00:00", now.addDays(1), false},
    };
    for (const auto& c : cases) {
        defaults.set(kPre, c.pre);
        // Both keys are set in each row, with an invalid variant for a missing date, so no row is
        // judged by a date of the row before.
        defaults.set(kPost, c.post);
        EXPECT_EQ(manager.isInPreCutOffPeriod(), c.inPeriod) << c.name;
    }
}

TEST_F(CutOffManagerTest, TheConnectionCountWrapsAtItsLimit) {
    defaults.set(kLimit, qint64(3));
    QList<bool> answers;
    for (int i = 0; i < 5; ++i) {
        answers.append(manager.incrementConnectionCount());
    }
    // With a limit of 3 the first three calls count 1, 2, 3 and answer false. The fourth would
    // pass the limit, so it answers true and the count starts again at 1; the fifth makes it 2.
    EXPECT_EQ(answers, (QList<bool>{false, false, false, true, false}));
    EXPECT_EQ(defaults.object(kCount), QVariant(qint64(2)));

    // Without a limit every connection answers true and the count stays 1.
    defaults.remove(kLimit);
    // The count is still 2 from the calls above, and this call brings it back to 1.
    EXPECT_TRUE(manager.incrementConnectionCount());
    EXPECT_TRUE(manager.incrementConnectionCount());
    EXPECT_EQ(defaults.object(kCount), QVariant(qint64(1)));
}

TEST_F(CutOffManagerTest, TheMemberAreaFallsBackToTheBuiltInAddress) {
    EXPECT_EQ(manager.memberAreaURL(), CutOffManager::builtInMemberAreaURL());
    // Without this check, the comparison above would also pass if both addresses were empty.
    EXPECT_FALSE(CutOffManager::builtInMemberAreaURL().isEmpty());
    // A stored value that is not text is treated like an absent one.
    defaults.set(kMemberArea, qint64(5));
    EXPECT_EQ(manager.memberAreaURL(), CutOffManager::builtInMemberAreaURL());
}

} // namespace
