#pragma once

#include "platform/system/shell.h"

#include <QList>

// Records what the program hands to the desktop (files and pages to open, programs to
// start) instead of doing it. Each request succeeds unless told otherwise.
class FakeShell
{
public:
    FakeShell();
    ~FakeShell();
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    void setResult(bool result) { m_result = result; }

    const QList<ShellRequest>& requests() const { return m_requests; }
    int count() const { return static_cast<int>(m_requests.size()); }
    const ShellRequest& last() const { return m_requests.back(); }
    // The opened files and pages, as local paths where they are files.
    QStringList opened() const;
    // The programs started, each with its arguments.
    QList<QStringList> started() const;

private:
    QList<ShellRequest> m_requests;
    bool m_result = true;
    ShellHook m_previous;
};
