// Private files and folders: made 0600 and 0700 whatever the umask, tightened when found more open,
// and nothing touched that is not ours (an existing parent, the target of a symbolic link).
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Uses lstat, so for a symbolic link the mode returned is the link's own, not its target's. The
// mask keeps the permission, setuid, setgid and sticky bits and drops the file type. A failed
// lstat gives -1, which equals no mode, so a missing path fails any comparison.
int modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The ASSERT leaves this helper but not the test that called it: after a failed chmod the failure
// is recorded and the test goes on.
void setMode(const QString& path, int mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0) << qPrintable(path);
}

class PrivateFilesTest : public testing::Test {
protected:
    // Under 022 an ordinary creation gives 0644 for a file (0666 without 022) and 0755 for a
    // folder, so 0600 and 0700 in the tests can't come from the umask.
    void SetUp() override { m_previousMask = ::umask(022); }
    // The umask belongs to the whole process and would otherwise carry over into later tests.
    void TearDown() override { ::umask(m_previousMask); }

    QTemporaryDir m_dir;
    mode_t m_previousMask = 0;
};

TEST_F(PrivateFilesTest, MissingFoldersAreMadePrivateAndExistingParentsAreLeftAlone) {
    // QTemporaryDir makes its folder 0700; opened to 0755, it would show an unwanted tightening.
    setMode(m_dir.path(), 0755);
    const QString folder = m_dir.path() + QStringLiteral("/share/Tarvo/crashes");
    ASSERT_TRUE(PrivateFiles::makeFolder(folder));
    EXPECT_EQ(modeOf(m_dir.path()), 0755);
    EXPECT_EQ(modeOf(m_dir.path() + QStringLiteral("/share")), 0700);
    EXPECT_EQ(modeOf(m_dir.path() + QStringLiteral("/share/Tarvo")), 0700);
    EXPECT_EQ(modeOf(folder), 0700);

    // Found open later: only the folder named is ours to tighten.
    setMode(m_dir.path() + QStringLiteral("/share"), 0755);
    setMode(folder, 0755);
    ASSERT_TRUE(PrivateFiles::makeFolder(folder));
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(m_dir.path() + QStringLiteral("/share")), 0755);

    // A file where a folder should be is a failure, not a crash.
    QFile blocker(m_dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(PrivateFiles::makeFolder(blocker.fileName() + QStringLiteral("/below")));
}

TEST_F(PrivateFilesTest, FilesAreCreatedPrivateAndOpenOnesTightenedWithTheirContent) {
    const QString path = m_dir.path() + QStringLiteral("/store.sqlite");
    ASSERT_TRUE(PrivateFiles::prepareFile(path));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(QFileInfo(path).size(), 0);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();
    // 0644 on a file with content tells tightening in place from making the file anew, which would
    // lose the seven bytes.
    setMode(path, 0644);
    ASSERT_TRUE(PrivateFiles::prepareFile(path));
    EXPECT_EQ(modeOf(path), 0600);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("content"));
    file.close();

    setMode(path, 0664);
    PrivateFiles::tightenFile(path);
    EXPECT_EQ(modeOf(path), 0600);
    PrivateFiles::tightenFile(m_dir.path() + QStringLiteral("/missing")); // nothing to do
    EXPECT_FALSE(QFile::exists(m_dir.path() + QStringLiteral("/missing")));
}

TEST_F(PrivateFilesTest, NothingIsChangedThroughASymbolicLink) {
    const QString target = m_dir.path() + QStringLiteral("/elsewhere");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    setMode(target, 0644);
    const QString link = m_dir.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(target, link));
    // A plain chmod on the link's path would follow it and turn the target's 0644 into 0600.
    PrivateFiles::tightenFile(link);
    EXPECT_EQ(modeOf(target), 0644);

    QDir().mkpath(m_dir.path() + QStringLiteral("/folder"));
    setMode(m_dir.path() + QStringLiteral("/folder"), 0755);
    ASSERT_TRUE(
        QFile::link(m_dir.path() + QStringLiteral("/folder"), m_dir.path() + QStringLiteral("/folderlink")));
    // A link to a folder counts as an existing folder, so the call succeeds, yet the folder behind
    // it keeps 0755.
    EXPECT_TRUE(PrivateFiles::makeFolder(m_dir.path() + QStringLiteral("/folderlink")));
    EXPECT_EQ(modeOf(m_dir.path() + QStringLiteral("/folder")), 0755);
}

} // namespace
