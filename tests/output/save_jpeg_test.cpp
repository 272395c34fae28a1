/*
 * Checks JPEG saves, which are done by a separate converter program, from both sides. The first
 * group drives the Save As command: it writes a temporary bitmap, starts the converter with a
 * single "bitmap,target" argument, waits for it to end, and turns a failure into the program's
 * usual error message. The second group starts the built converter directly and checks its exit
 * codes, its error output and the files it leaves. In both groups a failure must leave no partial
 * target, and the command must also remove its temporary bitmap.
 */
#include "tests/output/savefixture.h"

#include "output/bmpwriter.h"
#include "platform/forms/pointer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <sys/stat.h>

namespace {

class SaveJpeg : public SaveTest
{
protected:
    FormPicture& picture() { return showPicture(1, 64, 40); }

    // Call this straight after one save, with the messages cleared beforehand, since it expects
    // exactly one. It also checks what every failed save must restore: the default pointer and a
    // private folder without temporary files. The ASSERT leaves just this helper, so the calling
    // test goes on after it fails.
    void expectGeneric(int number, const char* description)
    {
        ASSERT_EQ(msgBoxes->count(), 1) << msgBoxes->texts().join('|').toStdString();
        EXPECT_EQ(msgBoxes->last().text, QStringLiteral("error %1 (%2) at line 8600 of SaveAsSub")
                                             .arg(number)
                                             .arg(QLatin1String(description)));
        EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
        EXPECT_EQ(pointer(), Pointer::Default);
        EXPECT_TRUE(privateFiles().isEmpty()) << privateFiles().join(' ').toStdString();
    }
};

TEST_F(SaveJpeg, ConverterGetsOneArgumentBitmapCommaTarget)
{
    // The recording shell answers that the converter ran, but it wrote nothing.
    FormPicture& f = picture();
    // The blank and the comma are there on purpose. The blank must not split the argument in two,
    // and the comma must not be taken for the one that divides bitmap from target.
    const QString target = out(QStringLiteral("my pic,1.jpg"));
    dialogs->answerFile(target);
    f.mnuSaveAs_Click();

    ASSERT_EQ(shell->count(), 1);
    const ShellRequest& r = shell->last();
    EXPECT_EQ(r.kind, ShellRequest::StartProgram);
    EXPECT_EQ(r.program, programDir() + QStringLiteral("/Brqjpeg"));
    ASSERT_EQ(r.arguments.size(), 1);
    // The bitmap is the part before the first comma, and whatever follows belongs to the target,
    // commas included.
    const QString bitmap = r.arguments[0].section(u',', 0, 0);
    EXPECT_EQ(r.arguments[0], bitmap + u',' + target);
    EXPECT_EQ(QFileInfo(bitmap).path(), privateTempFolder());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^qvdtemp[a-z]{3}\\.bmp$"))
                    .match(QFileInfo(bitmap).fileName())
                    .hasMatch())
        << bitmap.toStdString();
    // No JPEG file came of it: reported, and the bitmap is gone.
    expectGeneric(53, "File not found");
    EXPECT_FALSE(QFileInfo::exists(bitmap));
}

TEST_F(SaveJpeg, ConverterFailuresAreReported)
{
    struct Case
    {
        const char* what;
        QByteArray script; // empty: no converter at all
        const char* target;
        int number;
        const char* description;
    };
    // Error 53 means that the converter could not be found, and 75 that it started but did not
    // succeed, whether by exit code, by a crash or because it could not write the target. The
    // script "real" stands for the built converter.
    const Case cases[] = {
        {"missing converter", {}, "a.jpg", 53, "File not found"},
        {"failing converter", "exit 3\n", "a.jpg", 75, "Path/File access error"},
        {"converter that crashes", "kill -SEGV $$\n", "a.jpg", 75, "Path/File access error"},
        {"missing target folder", "real", "missing/a.jpg", 75, "Path/File access error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The converter of the previous case would still be in place, and the cases without one
        // would then start it.
        QFile::remove(programDir() + QStringLiteral("/Brqjpeg"));
        // With an empty script the recording shell is dropped, because it would answer that the
        // converter ran. The start is then really tried and fails.
        if (c.script == "real")
            installConverter();
        else if (!c.script.isEmpty())
            installScriptConverter(c.script);
        else
            shell.reset();
        msgBoxes->clear();
        FormPicture& f = picture();
        dialogs->answerFile(out(QString::fromUtf8(c.target)));
        f.mnuSaveAs_Click();
        expectGeneric(c.number, c.description);
        EXPECT_TRUE(outFiles().isEmpty());
    }
}

TEST_F(SaveJpeg, ConverterThatNeverEndsIsStoppedAtTheLimit)
{
    // With exec the sleep takes the place of the script's shell, so stopping the started process
    // stops the sleep as well and leaves no child running.
    installScriptConverter("exec sleep 600\n");
    FormPicture& f = picture();
    dialogs->answerFile(out(QStringLiteral("a.jpg")));
    // Time runs on the fake clock, a second per yield.
    QTimer tick;
    // A timer of zero fires on each pass of the event loop, so the save's own yields move the
    // clock on and the full limit passes without a real wait.
    QObject::connect(&tick, &QTimer::timeout, [this] { clock->advanceMs(1000); });
    tick.start(0);
    const qint64 start = clock->monotonicMs();
    f.mnuSaveAs_Click();
    tick.stop();
    EXPECT_GE(clock->monotonicMs() - start, kConverterLimitMs);
    // The lower bound shows that the converter got its whole time. The upper one allows ten more
    // ticks for stopping it.
    EXPECT_LT(clock->monotonicMs() - start, kConverterLimitMs + 10000);
    expectGeneric(75, "Path/File access error");
}

TEST_F(SaveJpeg, TargetIsFixedBeforeTheFirstYield)
{
    installConverter();
    FormPicture& f = picture();
    const QString target = out(QStringLiteral("first.jpg"));
    const QString other = out(QStringLiteral("second.jpg"));
    dialogs->answerFile(target);
    // Another command changes the shared target while this save yields.
    QTimer::singleShot(0, [&] {
        // The zero timer runs this at the first yield after the dialog has answered. Both places
        // that hold the chosen name are changed, so a save that read either of them again would
        // write second.jpg.
        mainModule().saveFileName = other;
        formMontage().CommonDialog1->setFileName(other);
    });
    f.mnuSaveAs_Click();
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join('|').toStdString();
    EXPECT_EQ(outFiles(), QStringList{"first.jpg"});
    EXPECT_FALSE(decode(target, "jpeg").isNull());
}

// The converter program on its own.
class Converter : public SaveTest
{
protected:
    // The start value of -1 matches none of the exit codes expected below.
    struct Run
    {
        int exitCode = -1;
        QByteArray errors;
    };
    // Starts the converter with exactly these arguments and waits up to a minute, so a converter
    // that hangs fails the test instead of blocking it. The exit code is -2 when a signal ended
    // it, which keeps a crash apart from a reported failure.
    static Run run(const QStringList& args, rlim_t sizeLimit = RLIM_INFINITY)
    {
        QProcess p;
        p.setProgram(QStringLiteral(QV_BUILD_DIR "/Brqjpeg"));
        p.setArguments(args);
        if (sizeLimit != RLIM_INFINITY)
            p.setChildProcessModifier([sizeLimit] {
                // This runs in the child before the converter is loaded, so the test process keeps
                // its own limit. The ignored signal stays ignored in the new program. A write past
                // the limit then returns an error the converter can report, where the signal would
                // have killed it.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit r{};
                getrlimit(RLIMIT_FSIZE, &r);
                r.rlim_cur = sizeLimit;
                setrlimit(RLIMIT_FSIZE, &r);
            });
        p.start();
        EXPECT_TRUE(p.waitForFinished(60000));
        return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
                   p.readAllStandardError()};
    }

    QString folder(const QString& relative)
    {
        const QString path = pathIn(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    QString fifo(const QString& relative)
    {
        const QString path = pathIn(relative);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    // The path is fixed, so a second call in the same test would overwrite the first bitmap.
    QString bitmap(const QImage& picture)
    {
        const QString path = pathIn(QStringLiteral("bitmaps/in.bmp"));
        EXPECT_TRUE(saveBmpFile(picture, path));
        return path;
    }
};

TEST_F(Converter, AwkwardTargetNamesAreTakenAsNames)
{
    const QImage picture = codedPicture(48, 32).convertToFormat(QImage::Format_RGB32);
    const QString in = bitmap(picture);
    // Only the first comma divides the argument, so c,d,e.jpg keeps its own two. The other names
    // must not be read as options or have their leading blank trimmed.
    for (const char* name : {"-a b.jpg", "c,d,e.jpg", "--help", " lead.jpg"}) {
        SCOPED_TRACE(name);
        const QString target = out(QString::fromUtf8(name));
        const Run r = run({in + u',' + target});
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        const QImage written = decode(target, "jpeg");
        // JPEG loses detail, so the picture is compared within 24 levels a channel. A wrong or
        // shifted picture would differ by far more.
        EXPECT_LE(maxChannelDifference(written.convertToFormat(QImage::Format_RGB32), picture), 24);
    }
    EXPECT_EQ(outFiles(), (QStringList{" lead.jpg", "--help", "-a b.jpg", "c,d,e.jpg"}));
}

TEST_F(Converter, WrongArgumentsAndUnreadableBitmaps)
{
    const QString in = bitmap(codedPicture(8, 8));
    const QString target = out(QStringLiteral("a.jpg"));
    struct Case
    {
        const char* what;
        QStringList args;
        int exitCode;
    };
    // Exit code 1 stands for an argument that does not split into two parts that are both filled,
    // and 2 for a bitmap that cannot be read. The cut file keeps its header and loses part of its
    // pixels, so checking the header alone would not catch it.
    const Case cases[] = {
        {"no argument", {}, 1},
        {"two arguments", {in, target}, 1},
        {"no comma", {in + target}, 1},
        {"no target", {in + u','}, 1},
        {"no bitmap", {u',' + target}, 1},
        {"missing bitmap", {out(QStringLiteral("none.bmp")) + u',' + target}, 2},
        {"not a bitmap", {writeFile(QStringLiteral("bitmaps/t.bmp"), "text") + u',' + target}, 2},
        {"bitmap cut short",
         {writeFile(QStringLiteral("bitmaps/cut.bmp"), readFile(in).left(200)) + u',' + target},
         2},
        // A pipe with no writer would hold the converter for ever.
        {"a pipe", {fifo(QStringLiteral("bitmaps/pipe.bmp")) + u',' + target}, 2},
        {"a folder", {folder(QStringLiteral("bitmaps/folder.bmp")) + u',' + target}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Run r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Each refusal must also say something on the error output, and none may leave a target
        // file behind.
        EXPECT_FALSE(r.errors.isEmpty());
        EXPECT_TRUE(outFiles().isEmpty());
    }
}

TEST_F(Converter, OtherBitmapLayoutsAreReadToo)
{
    // A palette bitmap, as other programs write them, goes the general way.
    QImage grey(40, 30, QImage::Format_Grayscale8);
    // The grey runs from 0 to 39 * 6 = 234, so it stays within a byte and uses many palette
    // entries.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.setPixel(x, y, qRgb(x * 6, x * 6, x * 6));
    const QString in = pathIn(QStringLiteral("bitmaps/grey.bmp"));
    ASSERT_TRUE(grey.convertToFormat(QImage::Format_Indexed8).save(in, "BMP"));
    // Byte 28 of a BMP file is the low byte of its bits per pixel. The check makes sure that Qt
    // really wrote a palette bitmap, without which this test would cover the usual layout again.
    ASSERT_NE(readFile(in).at(28), 24); // not the 24-bit layout
    const QString target = out(QStringLiteral("grey.jpg"));
    const Run r = run({in + u',' + target});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_LE(maxChannelDifference(decode(target, "jpeg").convertToFormat(QImage::Format_RGB32),
                                   grey.convertToFormat(QImage::Format_RGB32)),
              24);
}

// As every other save of the program: the file behind the link gets the picture.
TEST_F(Converter, TargetThatIsALinkIsWrittenThrough)
{
    const QString in = bitmap(codedPicture(16, 16));
    const QString real = writeFile(QStringLiteral("out/real.jpg"), "old");
    const QString link = out(QStringLiteral("link.jpg"));
    // The link holds a relative name, which is resolved from the folder the link is in.
    ASSERT_TRUE(QFile::link(QStringLiteral("real.jpg"), link));
    const Run r = run({in + u',' + link});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // The link must still be there and point to the same file. Replacing the target by renaming a
    // new file over it would have turned the link into a plain file.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_FALSE(decode(real, "jpeg").isNull());
    EXPECT_EQ(outFiles(), (QStringList{"link.jpg", "real.jpg"}));
}

TEST_F(Converter, FailedWriteKeepsTheOldFileWhole)
{
    const QString in = bitmap(noisePicture(300, 200, 3)); // written before the limit
    // The old file has 3000 bytes and fits under the limit of 4000, while the noise picture
    // compresses badly and needs more. The write therefore fails part of the way through.
    const QByteArray old(3000, 'o');
    const QString target = writeFile(QStringLiteral("out/old.jpg"), old);
    const Run r = run({in + u',' + target}, 4000);
    // Exit code 4 marks a failed write, apart from 1 for the argument and 2 for the bitmap.
    EXPECT_EQ(r.exitCode, 4) << r.errors.toStdString();
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(outFiles(), QStringList{"old.jpg"}); // no temporary file left beside it
}

} // namespace
