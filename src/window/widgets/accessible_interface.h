#pragma once

class QObject;

// Makes the next question of a screen reader about the object build its interface afresh,
// through the factories installed by then: for a widget that a screen reader may have met
// (its text set, its creation announced) before the factory that knows it was installed.
void RenewAccessibleInterface(QObject *object);
