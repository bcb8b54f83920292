#pragma once

#include <QDateTime>
#include <QString>

// Time as the program needs it: a pause that blocks without running any user-interface
// event, and the time of day for the console. (Answer time-outs run on QDeadlineTimer,
// a steady clock, inside the transport.)
class Clock
{
public:
    virtual ~Clock() = default;
    virtual void pause(int ms) = 0;
    [[nodiscard]] virtual QString timeOfDay() const = 0;
    // The local date and time, for the traffic log.
    [[nodiscard]] virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    void pause(int ms) override;
    [[nodiscard]] QString timeOfDay() const override;
    [[nodiscard]] QDateTime now() const override;
};
