#pragma once

#include "platform/runtime/vberror.h"

#include <QString>
#include <exception>
#include <utility>

// The title of the generic failure message.
inline constexpr const char* kGenericErrorTitle = "Nobody's Perfect";

// "error 53 (File not found) at line 7400 of mnuOpenProject": number and stage in the plain
// form, joined without blanks of their own.
QString genericErrorText(int number, const QString& description, int stage,
                         const QString& procName);
QString genericErrorText(const VbError& error, int stage, const QString& procName);

// What a command reports for a caught exception: a VbError as it is, std::bad_alloc as 7 Out
// of memory, anything else derived from std::exception as 5 with its own text. Exceptions
// that must unwind the command (the program ending) are not std::exceptions and are never
// passed here.
VbError asVbError(const std::exception& e);

// The stage a command has reached, named after its procedure, so its handler can choose by
// stage and build the generic message from one place.
class Stage
{
public:
    explicit Stage(QString procName, int initial = 0)
        : m_procName(std::move(procName)), m_stage(initial)
    {
    }

    void set(int stage) { m_stage = stage; }
    Stage& operator=(int stage)
    {
        m_stage = stage;
        return *this;
    }
    int value() const { return m_stage; }
    operator int() const { return m_stage; }
    const QString& procName() const { return m_procName; }

    QString genericText(const VbError& error) const
    {
        return genericErrorText(error, m_stage, m_procName);
    }

private:
    QString m_procName;
    int m_stage;
};
