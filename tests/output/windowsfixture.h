#pragma once

#include "engine/modulepoint.h"
#include "output/picturewindows.h"
#include "platform/forms/busyguard.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/doevents.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/shape.h"
#include "platform/forms/windowmetrics.h"
#include "platform/runtime/vberror.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/windowmenus.h"
#include "tests/support/qvtest.h"
#include "tests/support/userdriver.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Picture-window tests on the harness: a main window, the window tables, the pixel module
// emptied, and scripted boxes, dialogs and popups.
class WindowsTest : public QvTest
{
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        resetMainModule();
        mainModule().dlgFrameHeight = 3;
        mainModule().twipsPerPixel = 15;
        mainModule().loadOnActivate = false;
        pixelModule() = ModulePoint();
        formMontage();
    }

    void TearDown() override
    {
        destroyPictureWindows();
        destroyFormMontage();
        pixelModule() = ModulePoint();
        resetMainModule();
        QvTest::TearDown();
    }

    // A picture whose pixels tell where they came from: red the column's low byte, green the
    // column's high byte, blue the row's low byte.
    static QImage codedPicture(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(x & 0xFF, x >> 8, y & 0xFF));
        return img;
    }

    // Source window k showing a picture, captioned as the series loader does.
    FormPicture& showPicture(int k, int w = 200, int h = 150)
    {
        FormPicture& f = pictureWindow(k);
        f.setCaption(QStringLiteral("Image %1 -- /pics/tree%1.bmp").arg(k));
        f.PictureFile->setPicture(codedPicture(w, h));
        f.showModeless(&formMontage());
        return f;
    }

    // The user's mouse on a window's picture box: buttons as 1 left, 2 right, 4 middle.
    static void pressOn(Form& f, int button, QPointF p)
    {
        UserDriver(f).mouseDown(QStringLiteral("PictureFile"), button, p.x(), p.y());
    }
    static void moveOn(Form& f, int held, QPointF p)
    {
        UserDriver(f).mouseMove(QStringLiteral("PictureFile"), held, p.x(), p.y());
    }
    static void releaseOn(Form& f, int button, QPointF p)
    {
        UserDriver(f).mouseUp(QStringLiteral("PictureFile"), button, p.x(), p.y());
    }

    static void postMove(QWidget* box, Qt::MouseButtons held, QPointF pos)
    {
        QCoreApplication::postEvent(box,
                                    new QMouseEvent(QEvent::MouseMove, pos, box->mapToGlobal(pos),
                                                    Qt::NoButton, held, Qt::NoModifier));
    }

    // Entry captions of the source list (1..12) or result list (0..9), hidden ones as "-".
    static std::vector<QString> sourceEntries()
    {
        std::vector<QString> out;
        for (int i = 1; i <= 12; ++i) {
            QAction* a = formMontage().mnuWindow[static_cast<std::size_t>(i)];
            out.push_back(isMenuVisible(a) ? menuCaption(a) : QStringLiteral("-"));
        }
        return out;
    }
    static std::vector<QString> resultEntries()
    {
        std::vector<QString> out;
        for (QAction* a : formMontage().mnuWindow2)
            out.push_back(isMenuVisible(a) ? menuCaption(a) : QStringLiteral("-"));
        return out;
    }
};
