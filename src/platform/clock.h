#pragma once

#include <QElapsedTimer>
#include <QString>

// Time as the program needs it: a steady elapsed time for time-outs, a pause that
// blocks without running any user-interface event, and the time of day for the console.
class Clock
{
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual qint64 elapsedMs() const = 0;
    virtual void pause(int ms) = 0;
    [[nodiscard]] virtual QString timeOfDay() const = 0;
};

class SystemClock final : public Clock
{
public:
    SystemClock();
    [[nodiscard]] qint64 elapsedMs() const override;
    void pause(int ms) override;
    [[nodiscard]] QString timeOfDay() const override;

private:
    QElapsedTimer m_started;
};
