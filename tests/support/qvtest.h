#pragma once

#include "platform/forms/form.h"
#include "platform/runtime/fakeclock.h"
#include "tests/support/dialogscript.h"
#include "tests/support/fakeshell.h"
#include "tests/support/msgboxscript.h"
#include "tests/support/userdriver.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The fixture of window and file tests. Each test gets:
// - a temporary root with a program folder, a configuration folder (QUORVIX_CONFIG_DIR),
//   a HOME (XDG_CONFIG_HOME and the desktop below it) and a private runtime folder;
// - the injected design screen (1024 x 768 at 15 twips per pixel) and test metrics;
// - scripted message boxes (msgBoxes) and common dialogs (dialogs), recorded;
// - modal windows answered by a queue of actions (default: the window is unloaded);
// - popup menus recorded instead of shown;
// - a fake clock (waits and sleeps take no real time) and a recording shell;
// - the program's global state (ending flag, pointer, busy guard) reset before and after.
class QvTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    const QString& rootDir() const { return m_rootPath; }
    const QString& programDir() const { return m_programDir; }
    const QString& configDir() const { return m_configDir; }
    const QString& homeDir() const { return m_homeDir; }
    const QString& runtimeDir() const { return m_runtimeDir; }
    // A path below the root, its folders created.
    QString pathIn(const QString& relative) const;
    // Writes a file (folders created) and returns its path.
    QString writeFile(const QString& relative, const QByteArray& contents) const;
    QByteArray readFile(const QString& path) const;

    // The next modal window shown runs `action` (which acts as the user) and returns.
    void onNextModal(std::function<void(Form&)> action);
    QStringList modalShown() const { return m_modalShown; }

    struct Popup
    {
        QString menuName;
        QPoint clientPos;
    };
    const QList<Popup>& popups() const { return m_popups; }

    std::optional<MsgBoxScript> msgBoxes;
    std::optional<DialogScript> dialogs;
    std::optional<FakeClock> clock;
    std::optional<FakeShell> shell;

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_rootPath, m_programDir, m_configDir, m_homeDir, m_runtimeDir;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_savedEnv;
    std::deque<std::function<void(Form&)>> m_modalActions;
    QStringList m_modalShown;
    QList<Popup> m_popups;

    void setEnv(const char* name, const QString& value);
    void resetGlobals();
};
