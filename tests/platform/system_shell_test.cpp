/*
 * Tests opening files and addresses, starting programs, long file names, help and the taskbar
 * state without touching the desktop. The fixture swaps the shell hook for one that records each
 * request and reports success, so a test can check what was asked for, or that nothing was. Help
 * goes through the same hook and also keeps counters; those and the taskbar state outlive a test,
 * so they are reset before and after use. ShellReal runs without the fixture and so without its
 * recorder.
 */
#include "platform/runtime/vberror.h"
#include "platform/system/help.h"
#include "platform/system/shell.h"
#include "platform/system/taskbar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what would have gone to the desktop instead of sending it.
class ShellTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The hook holds a pointer to this fixture, so it must not stay installed after the test;
        // TearDown puts the earlier one back.
        m_previous = setShellHook([this](const ShellRequest& r) {
            m_requests.push_back(r);
            return true;
        });
    }
    void TearDown() override { setShellHook(std::move(m_previous)); }

    QString make(const char* name, const QByteArray& content, bool executable = false)
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QFile::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable)
            p |= QFileDevice::ExeOwner;
        // Replaces the whole permission set: without the flag, the owner may read and write and
        // nobody may execute.
        f.setPermissions(p);
        return path;
    }

    QTemporaryDir m_dir;
    std::vector<ShellRequest> m_requests;
    ShellHook m_previous;
};

} // namespace

TEST_F(ShellTest, OpensPicturesDocumentsAndWebPages)
{
    const QString picture = make("montage 1.bmp", "BM....");
    const QString text = make("notes.txt", "hello");
    struct Case
    {
        QString in;
        QUrl url;
    } cases[] = {
        {picture, QUrl::fromLocalFile(picture)},
        {text, QUrl::fromLocalFile(text)},
        {m_dir.path(), QUrl::fromLocalFile(m_dir.path())},
        {QStringLiteral("https://example.org/quorvix"),
         QUrl(QStringLiteral("https://example.org/quorvix"))},
        {QStringLiteral("http://example.org/"), QUrl(QStringLiteral("http://example.org/"))},
        {QStringLiteral("mailto:someone@example.org"),
         QUrl(QStringLiteral("mailto:someone@example.org"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        // Emptied for each case, so the count of one below belongs to this input alone.
        m_requests.clear();
        QString reason;
        EXPECT_TRUE(shellOpen(c.in, &reason)) << reason.toStdString();
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests[0].kind, ShellRequest::OpenUrl);
        EXPECT_EQ(m_requests[0].url, c.url);
    }
}

TEST_F(ShellTest, RefusesWhatWouldRunCode)
{
    // Neither the ending nor the permissions give this file away; its first line does.
    const QString script = make("run.txt", "#!/bin/sh\necho hi\n");
    const QString launcher = make("Quorvix.desktop", "[Desktop Entry]\nExec=sh\n");
    // Here the ending and the leading BM look like a picture, and the execute permission is what
    // must lead to the refusal.
    const QString executable = make("tool.bmp", "BM not really", true);
    // The literal is split after \x7F because E is a hex digit and would otherwise be read as part
    // of the escape.
    const QString elf = make("prog.jpg", QByteArray("\x7F"
                                                    "ELF\x02\x01\x01",
                                                    7));
    const QString pe = make("setup.exe", "MZ\x90\x00");
    // The link's own name looks harmless, so the answer has to depend on the script it points to.
    const QString link = m_dir.filePath(QStringLiteral("innocent.bmp"));
    ASSERT_TRUE(QFile::link(script, link));
    const QString cases[] = {
        script,
        launcher,
        executable,
        elf,
        pe,
        link,
        m_dir.filePath(QStringLiteral("missing.bmp")),
        QUrl::fromLocalFile(script).toString(),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("ftp://example.org/x"),
        QString(),
    };
    for (const QString& in : cases) {
        SCOPED_TRACE(in.toStdString());
        QString reason;
        EXPECT_FALSE(shellOpen(in, &reason));
        EXPECT_FALSE(reason.isEmpty());
    }
    // Checked once after the loop: not one of the refused inputs reached the hook.
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(ShellTest, StartsProgramsWithArgumentListsOnly)
{
    // Blanks, a semicolon and $( ) would change meaning if the arguments passed through a shell
    // command line.
    const QStringList args = {QStringLiteral("a b; rm -rf ~"), QStringLiteral("$(x)")};
    EXPECT_TRUE(startProgram(QStringLiteral("/usr/bin/true"), args, m_dir.path()));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].kind, ShellRequest::StartProgram);
    EXPECT_EQ(m_requests[0].program, QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(m_requests[0].arguments, args); // handed over whole, never split or expanded
    EXPECT_EQ(m_requests[0].workingFolder, m_dir.path());
    // An empty program name is turned down before the hook is called, so the count stays at one.
    EXPECT_FALSE(startProgram(QString()));
    EXPECT_EQ(m_requests.size(), 1u);
}

TEST(ShellReal, StartingAMissingProgramFails)
{
    EXPECT_FALSE(startProgram(QStringLiteral("/nonexistent/MSINFO32.EXE")));
}

TEST(Shell, LongFileNameIsTheAbsolutePath)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Scene 01.JPG"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The "/./" part must disappear from the result, while the blank and the upper-case ending
    // stay.
    EXPECT_EQ(getLongFileName(dir.path() + QStringLiteral("/./Scene 01.JPG")), file);
    EXPECT_EQ(getLongFileName(QString()), QString());
    try {
        getLongFileName(dir.filePath(QStringLiteral("none.jpg")));
        // Without this line a call that returned normally would let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        // 53 is Visual Basic's "File not found".
        EXPECT_EQ(e.number(), 53);
    }
}

TEST_F(ShellTest, HelpOpensTheDocumentAndCloseIsRecorded)
{
    resetHelpCalls();
    const QString doc = make("quorvix.html", "<html></html>");
    EXPECT_TRUE(showHelpIndex(doc));
    closeHelp();
    EXPECT_EQ(helpCalls().showCount, 1);
    EXPECT_EQ(helpCalls().lastPath, doc);
    EXPECT_EQ(helpCalls().closeCount, 1);
    // One request after both calls: showing the document uses the hook, closing help does not.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].url, QUrl::fromLocalFile(doc));
    resetHelpCalls();
}

TEST(Taskbar, RecordsTheStateAskedFor)
{
    resetTaskbar();
    EXPECT_TRUE(taskbarShown());
    showTaskbar(false);
    EXPECT_FALSE(taskbarShown());
    showTaskbar(true);
    EXPECT_TRUE(taskbarShown());
    // Counts the two showTaskbar calls; neither the reset nor the queries add to it.
    EXPECT_EQ(taskbarCalls(), 2);
    resetTaskbar();
}
