/*
 * Maps a method index to its fixed caption through a switch and answers any index outside 0 to 6
 * with a null QString, so callers need no range check of their own.
 */
#include "engine/exposuremethod.h"

QString exposureMethodCaption(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("3D Color Space Focus");
    case 1:
        return QStringLiteral("Absolute Color Difference");
    case 2:
        return QStringLiteral("Average Color Difference");
    case 3:
        return QStringLiteral("Linear Color Focus");
    case 4:
        return QStringLiteral("Preference Red Focus");
    case 5:
        return QStringLiteral("Preference Green Focus");
    case 6:
        return QStringLiteral("Preference Blue Focus");
    default:
        return {};
    }
}
