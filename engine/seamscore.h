#pragma once

#include "engine/pixelstore.h"

// How visible the chunk seams of a montage are: colour jumps sampled across the boundaries
// of a grid of inc x inc squares, averaged. 0 is seamless; one sample is at most the
// distance between black and white, about 441.67.
//
// The grid is anchored where the chunk loop anchors its chunks, at the montage picture's
// bottom row (store row maxY + 1 - H), so with the increment the montage was made with the
// sampled lines are the chunk seams themselves. Each square whose right neighbour column and
// next row lie inside the montage gives 8 samples across its right edge and 8 across its top:
//
//        x+d, y+inc    <- horizontal sample: (x+d, y+inc-1) against (x+d, y+inc)
//      +-----------+
//      |           | x+inc-1 | x+inc, y+d   <- vertical sample
//      +-----------+
//    (x, y)              d = inc * k / 9 rounded, k = 1..8
//
// The total is kept in single precision, rounded after every addition, so the figure is the
// same on every machine. Reads through the store's bounds rules (0 outside); changes nothing.
// 0 for an increment below 1 or a montage with no square to sample. Raises VbError 6 when the
// samples would outgrow a 32-bit count (increments of a few pixels on a gigapixel montage).
float seamScore(const PixelStore& montage, int slot, float montageWidth, float montageHeight,
                int increment);
