#pragma once

#include <vector>

// The preview commands stretch a whole store block (margin included) onto the whole preview
// store by nearest neighbour: preview index i reads store index i / scale, where scale is
// previewMax / storeMax in single precision and the quotient rounds halves to even.

float previewScale(int previewMax, int storeMax);

// Store column for preview column x (a 16-bit result, as the original kept it).
int previewStoreColumn(int x, float sx);
// Store row for preview row y (a 32-bit result).
int previewStoreRow(int y, float sy);

// The store index of every preview index 0..previewMax; columns when forColumns is true.
std::vector<int> previewIndexMap(int previewMax, int storeMax, bool forColumns);
