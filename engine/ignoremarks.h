#pragma once

#include <array>

// The check marks of "Ignore Image 1" to "Ignore Image 10"; pictures 11 to 30 have none.
using IgnoreMarks = std::array<bool, 10>;

inline bool isIgnored(const IgnoreMarks& marks, int picture)
{
    return picture >= 1 && picture <= 10 && marks[static_cast<std::size_t>(picture - 1)];
}
