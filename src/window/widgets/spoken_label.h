#pragma once

#include <QString>

class QLabel;

// A label that a screen reader reads with a caption of its own before its text: a readout
// "1" beside "Output Unit" is heard as "Output unit: 1", the status text as "Status: Comm
// Error!". Its text is read as SpokenText makes it, whatever it holds. The caption is
// given once, when the label is made, before any screen reader has asked for it.
void SetSpokenCaption(QLabel *label, const QString &caption);
