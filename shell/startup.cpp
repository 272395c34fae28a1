#include "shell/startup.h"

#include <QApplication>
#include <QMainWindow>

int quorvixMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Quorvix"));
    w.show();
    return app.exec();
}
