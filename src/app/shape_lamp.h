#pragma once

#include <QColor>
#include <QWidget>

// A small filled shape whose colour the program sets: the TX and RX lamps and the
// status bit indicators.
class ShapeLamp final : public QWidget
{
    Q_OBJECT

public:
    explicit ShapeLamp(QWidget *parent = nullptr);

    void setFillColour(const QColor &colour);
    [[nodiscard]] QColor fillColour() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
