#pragma once

#include "support/window_harness.h"

#include <QTest>

// The configuration of the routing window tests. Output k ("Out k") is unit 3, channel
// k + 2, so output row 2 is 3/4. Input n ("In n") is unit 2, channel n, except input 5
// (unit 1, channel 2) and input 7 (unit 5, channel 6).
inline QStringList RoutingConfig(int outputs, int inputs)
{
    QStringList keys{QStringLiteral("System=Studio A")};
    for (int k = 1; k <= outputs; ++k) {
        keys.append(QStringLiteral("Output %1=Out %1,3,%2").arg(k).arg(k + 2));
    }
    for (int n = 1; n <= inputs; ++n) {
        const int unit = n == 5 ? 1 : n == 7 ? 5 : 2;
        const int channel = n == 5 ? 2 : n == 7 ? 6 : n;
        keys.append(QStringLiteral("Input %1=In %1,%2,%3").arg(n).arg(unit).arg(channel));
    }
    return keys;
}

// The real window with that configuration, shown and active with the focus on the output
// list as after start-up, online against its simulator or offline.
class RoutingWindow : public WindowHarness
{
public:
    RoutingWindow(int outputs, int inputs, const QStringList &simArgs = {},
                  WaitTimes waitTimes = WindowWaitTimes())
        : WindowHarness(RoutingConfig(outputs, inputs), simArgs, waitTimes)
    {
    }

    // A configuration of the test's own (the lines of section "VornSix" after CommDevice).
    explicit RoutingWindow(const QStringList &iniKeys, const QStringList &simArgs = {},
                           WaitTimes waitTimes = WindowWaitTimes())
        : WindowHarness(iniKeys, simArgs, waitTimes)
    {
    }

    bool start(bool online)
    {
        if (!(online ? goOnline() : readConfig())) {
            return false;
        }
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            return false;
        }
        window->List1->setFocus();
        if (!online) {
            sim.mark();
            return true;
        }
        return markSimLog();
    }

    // The operator's click on a row of a list.
    static void clickRow(MultiColumnList *list, int row, Qt::KeyboardModifiers modifiers = {})
    {
        list->scrollToItem(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->topLevelItem(row)).center());
    }

    // A double click on a row as the window gets it: press, release, press, double click, release.
    static void doubleClickRow(MultiColumnList *list, int row)
    {
        list->scrollToItem(list->topLevelItem(row));
        const QPoint centre = list->visualItemRect(list->topLevelItem(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
    }
};
