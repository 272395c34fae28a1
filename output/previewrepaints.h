#pragma once

#include <QtGlobal>

// When the growing preview of a montage run is worth showing: a run fills a preview row and
// yields many more times a second than a screen can show, and each showing is a repaint and
// a trip to the display server. The rows still go into the preview's picture as they come;
// it is shown at most once per refresh of the screen (the first row at once).
class PreviewRepaints
{
public:
    // refreshHz 0: the refresh rate of the primary screen (60 where it tells none).
    explicit PreviewRepaints(double refreshHz = 0);

    // Whether to show the preview now; counts the showing when it says so.
    bool due();

private:
    qint64 m_intervalMs;
    qint64 m_last = 0;
    bool m_shown = false;
};
