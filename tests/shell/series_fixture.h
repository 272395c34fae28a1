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

#include <QLineEdit>
#include <QStringList>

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

    QStringList messageTitles() const
    {
        QStringList out;
        for (const MsgBoxRecord& r : msgBoxes->records())
            out << r.title;
        return out;
    }
};
