#pragma once

#include <QPointer>
#include <QWidget>

// The keyboard focus drawn round the control of its window that has it: a dark ring
// outside a light one, so that one of them stands out on the window's dark bars and on
// its light panels alike, whatever the style draws. It lies over the controls, takes
// neither the mouse nor the focus, and covers no more than the ring itself.
class FocusRing final : public QWidget
{
    Q_OBJECT

public:
    explicit FocusRing(QWidget *window);

    // The control the ring is round, or null while the window has no focus to show.
    [[nodiscard]] QWidget *control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *control);
    void place();
    void watch(bool on);

    QPointer<QWidget> m_control;
};
