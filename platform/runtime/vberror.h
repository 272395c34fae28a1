#pragma once

#include <QString>
#include <stdexcept>

// A failure carrying the original runtime's error number and description, so a command's
// handler can choose by number and build its messages from the same texts.
enum VbErrorNumber : int {
    kErrInvalidCall = 5,
    kErrOverflow = 6,
    kErrOutOfMemory = 7,
    kErrSubscript = 9,
    kErrTypeMismatch = 13,
    kErrFileNotFound = 53,
    kErrDiskFull = 61,
    kErrPermissionDenied = 70,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
    kErrInvalidProperty = 380,
    kErrInvalidPicture = 481,
    kErrCancel = 32755,
};

// The description the original runtime gives for a number ("Application-defined or
// object-defined error" for numbers it does not know).
QString vbErrorDescription(int number);

class VbError : public std::runtime_error
{
public:
    explicit VbError(int number);
    VbError(int number, const QString& description);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};
