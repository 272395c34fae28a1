#pragma once

#include <QStringList>
#include <vector>

// The outside reference: libjpeg-turbo's `djpeg -bmp FILE > /dev/null`, one process per
// file, one after the other, over the series. Seconds of wall time; throws when djpeg is
// missing or fails.
double djpegSeriesSeconds(const QStringList& paths);

// The median of a list of figures (0 for none).
double medianOf(std::vector<double> v);
