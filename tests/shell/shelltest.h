#pragma once

#include "output/picturewindows.h"
#include "platform/system/help.h"
#include "platform/system/shell.h"
#include "shell/formmontage.h"
#include "shell/formpreferences.h"
#include "shell/frmabout.h"
#include "shell/mainmodule.h"
#include "shell/programend.h"
#include "shell/settingsfile.h"
#include "tests/support/qvtest.h"

#include <QList>

// Main-window tests: a fresh main module whose program folder is the fixture's, the desktop
// hand-offs recorded instead of made, and every window gone after each case.
class ShellTest : public QvTest
{
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        resetMainModule();
        resetProgramEnd();
        resetHelpCalls();
        mainModule().appFolder = programDir() + u'/';
    }

    void TearDown() override
    {
        destroyPictureWindows();
        destroyFormPreferences();
        destroyAboutBox();
        destroyFormMontage();
        resetMainModule();
        resetProgramEnd();
        QvTest::TearDown();
    }

    SettingsFile settings() const { return SettingsFile(); }
    void store(const QString& key, const QString& value) const
    {
        ASSERT_TRUE(settings().write(key, value));
    }

    const QList<ShellRequest>& shellRequests() const { return shell->requests(); }
};
