/*
 * Builds the generic failure text and converts caught exceptions to VbError, whose number and
 * description fill that text.
 */
#include "platform/runtime/stage.h"

#include "platform/runtime/vbnumber.h"

#include <new>

QString genericErrorText(int number, const QString& description, int stage, const QString& procName)
{
    return QStringLiteral("error ") + plainForm(number) + QStringLiteral(" (") + description +
           QStringLiteral(") at line ") + plainForm(stage) + QStringLiteral(" of ") + procName;
}

QString genericErrorText(const VbError& error, int stage, const QString& procName)
{
    return genericErrorText(error.number(), error.description(), stage, procName);
}

VbError asVbError(const std::exception& e)
{
    // A VbError is also a std::exception, so it is tested first; the last return would replace its
    // number with 5.
    if (const auto* vb = dynamic_cast<const VbError*>(&e))
        return *vb;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return VbError(kErrOutOfMemory);
    return VbError(kErrInvalidCall, QString::fromLocal8Bit(e.what()));
}
