#pragma once

#include <QString>
#include <ostream>

// Failure messages show a QString as text: left to itself GoogleTest prints its code units.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
