/*
 * Backs the Clock interface with the system's time, locale and thread sleep.
 */
#include "core/platform/clock.h"

#include <QLocale>
#include <QThread>
#include <QTime>

void SystemClock::pause(int ms)
{
    // A negative value cast to unsigned long would become a huge sleep.
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

QString SystemClock::timeOfDay() const
{
    return QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
