#pragma once

#include "bench/x11/xsession.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The built program as a user starts and drives it in the benchmark's X session: its own
// HOME and configuration folder, the splash passed over with a key, then the first-file box
// filled by typing and the commands started by clicking.
class ProgramDriver
{
public:
    // Starts `program` with a fresh configuration folder; `settings` is written into
    // Quorvix.ini first unless empty. Returns once the main window is up, the sample series
    // is loaded and the program idles.
    ProgramDriver(XSession& x, const QString& program, const QByteArray& settings);
    ~ProgramDriver();

    // Types `path` into the first-file box, clicks "Create Image" and returns the seconds
    // from the click to the map of the montage window. Returns once the program idles again.
    double createImage(const QString& path);
    // "Compare All Exposure Methods" from the method menu: seconds from choosing the item to
    // the map of the comparison's closing message, which is then answered.
    double compareAllMethods();

    // Resident memory of the program now, and the peak since resetPeak(), in bytes.
    double residentBytes() const;
    double peakBytes() const;
    bool resetPeak() const;

private:
    void waitUntilIdle();
    void uncoverControls();
    void typeFirstFile(const QString& path);
    QPoint mainPoint(double x, double y) const;

    XSession& m_x;
    QTemporaryDir m_home;
    QProcess m_program;
    xcb_window_t m_main = 0;
};
