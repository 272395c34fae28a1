/*
 * Maps error numbers to fixed texts and builds the exception that carries both; throwing by number
 * alone looks the text up here.
 */
#include "platform/runtime/vberror.h"

QString vbErrorDescription(int number)
{
    switch (number) {
    case kErrInvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case kErrOverflow:
        return QStringLiteral("Overflow");
    case kErrOutOfMemory:
        return QStringLiteral("Out of memory");
    case kErrSubscript:
        return QStringLiteral("Subscript out of range");
    case kErrTypeMismatch:
        return QStringLiteral("Type mismatch");
    case kErrFileNotFound:
        return QStringLiteral("File not found");
    case kErrDiskFull:
        return QStringLiteral("Disk full");
    case kErrPermissionDenied:
        return QStringLiteral("Permission denied");
    case kErrPathFileAccess:
        return QStringLiteral("Path/File access error");
    case kErrPathNotFound:
        return QStringLiteral("Path not found");
    case kErrInvalidProperty:
        return QStringLiteral("Invalid property value");
    case kErrInvalidPicture:
        return QStringLiteral("Invalid picture");
    case kErrCancel:
        return QStringLiteral("Cancel was selected.");
    // Reached by numbers outside the enum as well, so any int gets a text.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

VbError::VbError(int number) : VbError(number, vbErrorDescription(number)) {}

// The text is held twice: the base class keeps UTF-8 bytes for what(), while description() returns
// the QString unchanged, so a handler for plain std::exception can read it too.
VbError::VbError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}
