#pragma once

#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formpreview.h"
#include "output/formused.h"
#include "output/picturewindows.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/shape.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "tests/shell/shelltest.h"
#include "tests/support/seriesmaker.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <sys/stat.h>

// Series and montage tests: the main window with the test metrics, past its start-up load,
// and series written by the series maker into a folder of the fixture.
class SeriesFixture : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        MainModule& mm = mainModule();
        mm.takeWindowMetrics();
        mm.silentLoad = false;
        mm.loadOnActivate = false;
    }

    FormMontage& fm() { return formMontage(); }
    UserDriver user() { return UserDriver(formMontage()); }

    // A series maker writing into the fixture's picture folder (or a folder below the root).
    SeriesMaker series(const QString& folder = QStringLiteral("pics"))
    {
        return SeriesMaker(pathIn(folder));
    }

    void setFirstFile(const QString& name) { fm().textFileName->setText(name); }
    QString firstFileBox() { return fm().textFileName->text(); }

    void load(const QString& first)
    {
        setFirstFile(first);
        fm().mnuLoad_Click();
    }

    // Captions of the visible source windows, in slot order.
    QStringList visibleCaptions() const
    {
        QStringList out;
        for (int k = 1; k < kPictureWindowSlots; ++k)
            if (pictureWindowVisible(k))
                out << pictureWindowCaption(k);
        return out;
    }

    // The picture that a decoded source or montage pixel came from.
    static int pictureAt(const PictureBox& box, int x, int y, int tolerance = 8)
    {
        return SeriesMaker::pictureOfColour(box.image().pixel(x, y), tolerance);
    }

    // Files under a picture's name that are no picture file: what a series must not take.
    enum class SpecialFile { Fifo, Folder, LinkToDevZero };
    static constexpr SpecialFile kSpecialFiles[] = {SpecialFile::Fifo, SpecialFile::Folder,
                                                    SpecialFile::LinkToDevZero};
    static const char* specialFileName(SpecialFile kind)
    {
        switch (kind) {
        case SpecialFile::Fifo:
            return "fifo";
        case SpecialFile::Folder:
            return "folder";
        case SpecialFile::LinkToDevZero:
            return "link to /dev/zero";
        }
        return "";
    }
    QString makeSpecialFile(SpecialFile kind, const QString& relative) const
    {
        const QString path = pathIn(relative);
        switch (kind) {
        case SpecialFile::Fifo:
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case SpecialFile::Folder:
            EXPECT_TRUE(QDir().mkpath(path));
            break;
        case SpecialFile::LinkToDevZero:
            EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
            break;
        }
        return path;
    }

    QStringList messageTitles() const
    {
        QStringList out;
        for (const MsgBoxRecord& r : msgBoxes->records())
            out << r.title;
        return out;
    }
};
