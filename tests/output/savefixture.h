#pragma once

#include "output/saveassub.h"
#include "platform/system/privatetemp.h"
#include "platform/system/taskbar.h"
#include "tests/output/windowsfixture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <csignal>
#include <sys/resource.h>

// Save tests: the windows fixture with the program folder set, a folder for the saved
// files, and helpers to decode what was written and to look into the private folder.
class SaveTest : public WindowsTest
{
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        mainModule().appFolder = programDir() + u'/';
        m_out = pathIn(QStringLiteral("out/x"));
        m_out.chop(2);
    }

    QString out(const QString& name) const { return m_out + u'/' + name; }
    QStringList outFiles() const
    {
        QStringList names =
            QDir(m_out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    // The real converter of the build, in the program folder as an install has it; the
    // recording shell steps aside so it really runs.
    void installConverter()
    {
        shell.reset();
        ASSERT_TRUE(QFile::link(QStringLiteral(QV_BUILD_DIR "/Brqjpeg"),
                                programDir() + QStringLiteral("/Brqjpeg")));
    }
    // A converter of the test's own: a shell script.
    void installScriptConverter(const QByteArray& body)
    {
        shell.reset();
        const QString path = writeFile(QStringLiteral("program/Brqjpeg"), "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The files in the private temporary folder, the lock file aside.
    static QStringList privateFiles()
    {
        QStringList names = QDir(privateTempFolder()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("runs.lock"));
        return names;
    }

    static QImage decode(const QString& path, const char* format)
    {
        QImageReader reader(path, format);
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }

    // Noise of all colours: nothing compresses it much.
    static QImage noisePicture(int w, int h, std::uint32_t seed)
    {
        QImage noise(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                noise.setPixel(x, y, seed >> 8);
            }
        return noise;
    }

    // Largest difference of any channel between two pictures of one size; 255 when they
    // differ in size.
    static int maxChannelDifference(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return 255;
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)),
                                  std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        return worst;
    }

    // The GIF window, when it comes up, runs as the desktop would run it: shown, active.
    // It must close itself; nobody else will.
    void letGifWindowRun()
    {
        onNextModal([](Form& f) {
            EXPECT_TRUE(f.isLoaded());
            EXPECT_TRUE(processEventsUntil([&] { return !f.isVisible(); }))
                << "the GIF window stayed open";
        });
    }

    // The main montage window on screen with a coded picture.
    FormMontagePicture& showMainMontage(int w = 120, int h = 90)
    {
        FormMontagePicture& m = mainMontageWindow();
        m.setCaption(QStringLiteral("Montage in focus image from /pics/tree1.bmp"));
        m.PictureFile->resize(w, h);
        m.PictureFile->setPicture(codedPicture(w, h));
        m.showModeless(&formMontage());
        return m;
    }

    // Writes fail beyond `bytes` while it lives, for root as for anyone, like a full disk.
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &m_saved);
            m_previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = m_saved;
            small.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~FileSizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &m_saved);
            std::signal(SIGXFSZ, m_previous);
        }
        FileSizeLimit(const FileSizeLimit&) = delete;
        FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    private:
        rlimit m_saved{};
        void (*m_previous)(int) = nullptr;
    };

    QString m_out;
};
