/*
 * Works out which store index each preview index reads, as a table computed once and used for a
 * whole picture.
 */
#include "output/previewscale.h"

#include "platform/runtime/vbnumber.h"

#include <algorithm>

float previewScale(int previewMax, int storeMax)
{
    return static_cast<float>(previewMax) / static_cast<float>(storeMax);
}

int previewStoreColumn(int x, float sx)
{
    return cint(static_cast<float>(x) / sx);
}

int previewStoreRow(int y, float sy)
{
    return clng(static_cast<float>(y) / sy);
}

// With previewMax 4 and storeMax 2 the scale is 2, the quotients are 0, 0.5, 1, 1.5 and 2, and the
// map is 0, 0, 1, 2, 2. A negative previewMax gives an empty map.
std::vector<int> previewIndexMap(int previewMax, int storeMax, bool forColumns)
{
    std::vector<int> map;
    if (previewMax < 0)
        return map;
    map.reserve(static_cast<std::size_t>(previewMax) + 1);
    // A store not sized yet, or a one-index preview, has nothing to stretch.
    if (storeMax <= 0 || previewMax == 0) {
        map.assign(static_cast<std::size_t>(previewMax) + 1, 0);
        return map;
    }
    const float s = previewScale(previewMax, storeMax);
    for (int i = 0; i <= previewMax; ++i) {
        const int v = forColumns ? previewStoreColumn(i, s) : previewStoreRow(i, s);
        // Keeps a rounded quotient from pointing past the store's last index.
        map.push_back(std::clamp(v, 0, storeMax));
    }
    return map;
}
