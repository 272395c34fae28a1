/*
 * Swaps in a shell hook that logs requests and returns a preset result, then filters the log by
 * kind on demand.
 */
#include "tests/support/fakeshell.h"

FakeShell::FakeShell()
{
    // The hook that was there before is kept for the destructor, so nested fakes must end in
    // reverse order.
    m_previous = setShellHook([this](const ShellRequest& r) {
        m_requests.append(r);
        return m_result;
    });
}

FakeShell::~FakeShell()
{
    setShellHook(m_previous);
}

QStringList FakeShell::opened() const
{
    QStringList result;
    for (const ShellRequest& r : m_requests)
        if (r.kind == ShellRequest::OpenUrl)
            result.append(r.url.isLocalFile() ? r.url.toLocalFile() : r.url.toString());
    return result;
}

QList<QStringList> FakeShell::started() const
{
    QList<QStringList> result;
    for (const ShellRequest& r : m_requests)
        if (r.kind == ShellRequest::StartProgram)
            result.append(QStringList{r.program} + r.arguments);
    return result;
}
