#pragma once

#include <QWidget>

class QToolButton;

// A spinner made of an up and a down arrow: a position from 1 to a settable highest
// position, stepped one at a time; with a highest position below 1 it offers nothing.
class UpDown final : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent = nullptr);

    [[nodiscard]] int position() const { return m_position; }
    [[nodiscard]] int maximum() const { return m_maximum; }
    void setMaximum(int maximum);

    void stepUp();
    void stepDown();

    [[nodiscard]] QToolButton *upButton() const { return m_up; }
    [[nodiscard]] QToolButton *downButton() const { return m_down; }

signals:
    // Every change of position made by the operator, with the new position.
    void changed(int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void moveTo(int position);
    void updateButtons();

    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_position = 1;
    int m_maximum = 1;
};
