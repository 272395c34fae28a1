// Handing a file to the desktop's opener and telling how it went: an xdg-open of the test's
// own on a PATH of the test's own.
#include "platform/system/desktopopen.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr int kBound = 30000; // ms; the openers here end at once

class DesktopOpenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedPath = qgetenv("PATH");
        ASSERT_TRUE(m_bin.isValid());
        ASSERT_TRUE(m_files.isValid());
        qputenv("PATH", QFile::encodeName(m_bin.path()));
        picture = m_files.filePath(QStringLiteral("my 'first' picture.bmp"));
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
    }
    void TearDown() override { qputenv("PATH", m_savedPath); }

    // The opener: a script whose body is `body`; `$0.args` is beside it.
    QString opener(const QByteArray& body)
    {
        const QString path = m_bin.filePath(QStringLiteral("xdg-open"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QByteArray argsSeen() const
    {
        QFile f(m_bin.filePath(QStringLiteral("xdg-open.args")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(not run)");
    }

    QString picture;

private:
    QTemporaryDir m_bin;
    QTemporaryDir m_files;
    QByteArray m_savedPath;
};

TEST_F(DesktopOpenTest, TheOpenersEndTellsHowItWent)
{
    struct Case
    {
        const char* body;
        DesktopOpen::State end;
    };
    const Case cases[] = {
        {"exit 0", DesktopOpen::State::Opened},
        // xdg-open's "no method available" and "action failed"
        {"exit 3", DesktopOpen::State::Failed},
        {"exit 4", DesktopOpen::State::Failed},
        {"kill -9 $$", DesktopOpen::State::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        opener(c.body);
        DesktopOpen opening(picture);
        EXPECT_EQ(opening.waitForEnd(kBound), c.end);
        EXPECT_EQ(opening.state(), c.end);
    }
}

TEST_F(DesktopOpenTest, TheFileIsTheOpenersOneArgument)
{
    opener(R"(printf '%s|%s' "$#" "$1" > "$0.args")");
    DesktopOpen opening(picture);
    EXPECT_EQ(opening.waitForEnd(kBound), DesktopOpen::State::Opened);
    EXPECT_EQ(argsSeen(), "1|" + QFile::encodeName(picture));
}

TEST_F(DesktopOpenTest, AnOpenerStillRunningIsRunning)
{
    // It waits for a line on a pipe that only the test writes to.
    const QString pipe = opener(R"(read line < "$0.go"; exit 3)") + QStringLiteral(".go");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    DesktopOpen opening(picture);
    EXPECT_EQ(opening.state(), DesktopOpen::State::Running);
    QFile go(pipe);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.write("go\n");
    go.close();
    EXPECT_EQ(opening.waitForEnd(kBound), DesktopOpen::State::Failed);
}

TEST_F(DesktopOpenTest, RefusedFilesNeverReachTheOpener)
{
    opener(R"(printf '%s' "$1" > "$0.args")");
    const QString program = picture + QStringLiteral(".sh");
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    DesktopOpen opening(program);
    EXPECT_EQ(opening.state(), DesktopOpen::State::Failed);
    DesktopOpen missing(picture + QStringLiteral(".gone"));
    EXPECT_EQ(missing.state(), DesktopOpen::State::Failed);
    EXPECT_EQ(argsSeen(), "(not run)");
}

TEST_F(DesktopOpenTest, WithoutAnOpenerNothingOpensIt)
{
    // The PATH holds no xdg-open and no program Qt would try instead.
    DesktopOpen opening(picture);
    EXPECT_EQ(opening.state(), DesktopOpen::State::Failed);
}

} // namespace
