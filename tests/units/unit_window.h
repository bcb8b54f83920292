#pragma once

#include "app/frm_vorn6_main.h"
#include "panels/multi_column_list.h"
#include "support/window_harness.h"

#include <QLabel>
#include <QList>
#include <QPair>
#include <QTest>

// The main window against its own simulator with the outputs and enabled units a test
// names, online with the port open, shown so that mouse and keys reach the real controls.
class UnitWindow
{
public:
    explicit UnitWindow(const QStringList &simArgs = {}, WaitTimes times = WindowWaitTimes())
        : h({}, simArgs, times)
    {
    }

    frmVorn6Main &w() { return h.w(); }

    void setOutputs(const QList<QPair<int, int>> &outputs)
    {
        int k = 0;
        for (const auto &[unit, channel] : outputs) {
            ++k;
            w().OutUnits.set(k, int16_t(unit));
            w().OutChannels.set(k, int16_t(channel));
            w().OutNames.set(k, QStringLiteral("Out %1").arg(k));
            w().List1->addRow(QStringLiteral("Out %1\t%2\t%3").arg(k).arg(unit).arg(channel));
        }
        w().OutputCount = int16_t(k);
    }

    void setEnabledUnits(const QList<int> &units)
    {
        int k = 0;
        for (int unit : units) {
            w().EnabledUnitList.set(++k, int16_t(unit));
        }
        w().EnabledUnitCount = int16_t(k);
    }

    // Selects output row k (list row k - 1) and shows its address.
    void selectOutput(int k)
    {
        w().List1->selectRow(k - 1);
        w().lblOutUnit->setText(QString::number(w().OutUnits.value(k)));
        w().lblOutChannel->setText(QString::number(w().OutChannels.value(k)));
    }

    bool goOnline()
    {
        h.port.setAddress(ParseDeviceAddress(h.sim.devicePath(), {}).address);
        if (!h.port.open()) {
            return false;
        }
        w().Online = true;
        w().show();
        if (!QTest::qWaitForWindowExposed(&w())) {
            return false;
        }
        h.sim.mark();
        return true;
    }

    // Mouse events through the window, as the pointer gives them: a pressed control keeps
    // the mouse until the release, wherever that happens.
    void press(QWidget *control, Qt::MouseButton button)
    {
        QTest::mousePress(w().windowHandle(), button, {}, centreOf(control));
    }
    void release(QWidget *over, Qt::MouseButton button)
    {
        QTest::mouseRelease(w().windowHandle(), button, {}, centreOf(over));
    }
    void click(QWidget *control)
    {
        QTest::mouseClick(w().windowHandle(), Qt::LeftButton, {}, centreOf(control));
    }
    void doubleClick(QWidget *control)
    {
        QTest::mouseDClick(w().windowHandle(), Qt::LeftButton, {}, centreOf(control));
    }

    QStringList lines() const { return h.sim.linesSinceMark(); }
    void mark() { h.sim.mark(); }

    WindowHarness h;

private:
    QPoint centreOf(QWidget *control) { return control->mapTo(&w(), control->rect().center()); }
};
