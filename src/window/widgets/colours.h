#pragma once

#include <QColor>

class QWidget;

// The colours of the system, and the back and text colours of buttons and check boxes.
namespace Colours {
inline const QColor Red{255, 0, 0};
inline const QColor Green{0, 255, 0};
inline const QColor LightRed{255, 128, 128};
// The online button while the line to the device is lost.
inline const QColor Amber{255, 191, 0};
inline const QColor Black{0, 0, 0};
inline const QColor ListText{82, 82, 169};
// The background of the rows a search found.
inline const QColor MarkedRow{255, 232, 128};
// Status indicators whose unit did not answer the last poll: they show nothing current.
inline const QColor NotCurrent{150, 150, 150};
} // namespace Colours

// The back colour of a button: a set colour, or the system's button face after reset.
void SetBackColour(QWidget *widget, const QColor &colour);
void ResetBackColour(QWidget *widget);
[[nodiscard]] QColor BackColour(const QWidget *widget);
[[nodiscard]] QColor ButtonFace();

void SetTextColour(QWidget *widget, const QColor &colour);
[[nodiscard]] QColor TextColour(const QWidget *widget);
