/*
 * Provides elapsed time counted from construction, a blocking sleep and the local time of day.
 */
#include "platform/clock.h"

#include <QLocale>
#include <QThread>
#include <QTime>

SystemClock::SystemClock()
{
    m_started.start();
}

qint64 SystemClock::elapsedMs() const
{
    return m_started.elapsed();
}

void SystemClock::pause(int ms)
{
    // A negative value cast to unsigned would sleep almost without end.
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

QString SystemClock::timeOfDay() const
{
    return QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat);
}
