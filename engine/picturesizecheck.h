#pragma once

#include "engine/ignoremarks.h"

#include <QSize>
#include <QString>
#include <span>
#include <vector>

// One "different dimension" message of a full capture; shown with the critical icon.
struct SizeMessage
{
    int picture = 0;
    QString text;
    QString title;
};

// The picture-size check of a full capture: pictures 2 to 10 whose size differs from picture
// 1's and that are not ignored, in order. sizes[0] is picture 1. Nothing on a search pass
// (montagePass not 0) or while an increment is being evaluated.
std::vector<SizeMessage> pictureSizeCheck(std::span<const QSize> sizes, const IgnoreMarks& ignored,
                                          int montagePass, bool evaluating);
