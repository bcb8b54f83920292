#pragma once

#include <QColor>
#include <QString>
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

    // What a screen reader says of the lamp: its name, and "on" while it is red, "off"
    // otherwise, as its description or after its name ("bit 5 on").
    enum class SpokenState
    {
        AsDescription,
        InName
    };
    void setSpokenName(const QString &name, SpokenState where);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void speakState();

    QColor m_fill;
    QString m_spokenName;
    SpokenState m_spokenState = SpokenState::AsDescription;
};
