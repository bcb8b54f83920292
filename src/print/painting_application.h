#pragma once

#include <QCoreApplication>

#include <memory>

// The application object of a job that paints the routing sheet (export --pdf): fonts need
// a QGuiApplication, made here on the offscreen platform, which needs no display and shows
// nothing, whatever platform the environment names.
[[nodiscard]] std::unique_ptr<QCoreApplication> PaintingApplication(int &argc, char **argv);
