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

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Processes events until the condition holds, a bounded number of rounds; no sleeping.
inline bool processEventsUntil(const std::function<bool()>& condition, int rounds = 200)
{
    for (int i = 0; i < rounds; ++i) {
        if (condition())
            return true;
        QCoreApplication::processEvents();
    }
    return condition();
}

// Picture-window tests: a main window, the window tables, and the popup, message-box and
// common-dialog hooks recording what the program asked for.
class WindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("QUORVIX_CONFIG_DIR", m_config->path().toUtf8());
        setScreenInfo(ScreenInfo::designScreen());
        setWindowMetrics(WindowMetrics::testMetrics());
        resetMainModule();
        mainModule().dlgFrameHeight = 3;
        mainModule().twipsPerPixel = 15;
        BusyGuard::resetForTests();
        setProgramEnding(false);
        pixelModule() = ModulePoint();
        setPopupHook([this](QMenu*, const PopupRecord& r) { popups.push_back(r); });
        setMsgBoxHook([this](const MsgBoxRecord& r) {
            boxes.push_back(r);
            return static_cast<int>(vbOK);
        });
        CommonDialog::setHook([this](const CommonDialog::Request& r) {
            requests.push_back(r);
            if (answers.empty())
                return CommonDialog::Answer::cancel();
            CommonDialog::Answer a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        mainModule().loadOnActivate = false;
        formMontage();
    }

    void TearDown() override
    {
        destroyPictureWindows();
        destroyFormMontage();
        setPopupHook({});
        setMsgBoxHook({});
        CommonDialog::setHook({});
        BusyGuard::resetForTests();
        setProgramEnding(false);
        resetMainModule();
        resetScreenInfo();
        resetWindowMetrics();
        qunsetenv("QUORVIX_CONFIG_DIR");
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

    static void mouse(QWidget* box, QEvent::Type type, Qt::MouseButton button,
                      Qt::MouseButtons held, QPointF pos)
    {
        QMouseEvent e(type, pos, box->mapToGlobal(pos), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &e);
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

    std::vector<PopupRecord> popups;
    std::vector<MsgBoxRecord> boxes;
    std::vector<CommonDialog::Request> requests;
    std::vector<CommonDialog::Answer> answers;

private:
    std::unique_ptr<QTemporaryDir> m_config;
};
