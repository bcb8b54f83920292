#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// A label named for the control it is, placed at a fixed spot, that shows its caption as
// plain text: captions may come from the configuration file or the device.
QLabel *PlainLabel(QWidget *parent, const QString &name, const QString &caption, QRect geometry);
