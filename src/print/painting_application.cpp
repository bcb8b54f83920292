/*
 * Sets the platform before creating the application, since QGuiApplication reads it during
 * construction.
 */
#include "print/painting_application.h"

#include <QGuiApplication>

std::unique_ptr<QCoreApplication> PaintingApplication(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}
