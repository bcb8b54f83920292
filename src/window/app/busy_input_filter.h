#pragma once

#include <QObject>

#include <functional>

// While the window is busy with a long operation, keys and clicks anywhere in the program
// are dropped, not kept for afterwards: an Enter pressed during a load must not clear an
// output of the table the load leaves. mayPass lets some through ("Cancel", "X", a box
// that is up). Counts the presses dropped.
class BusyInputFilter final : public QObject
{
public:
    using Pass = std::function<bool(QObject *watched, QEvent *event)>;
    BusyInputFilter(Pass mayPass, QObject *parent);

    [[nodiscard]] int droppedPresses() const { return m_droppedPresses; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Pass m_mayPass;
    int m_droppedPresses = 0;
};
