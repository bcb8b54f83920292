#pragma once

#include "support/window_harness.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

// The system the file tests work on: five outputs on units 3 and 4, four inputs on
// units 1 and 2, units 1 and 2 enabled.
namespace TallyFixture {

inline const QStringList IniKeys{QStringLiteral("System=Studio A"),    QStringLiteral("EnabledUnits=1,2"),
                                 QStringLiteral("Output 1=Cam 1,3,4"), QStringLiteral("Output 2=Cam 2,3,5"),
                                 QStringLiteral("Output 3=Cam 3,3,6"), QStringLiteral("Output 4=Cam 4,4,1"),
                                 QStringLiteral("Output 5=Cam 5,4,2"), QStringLiteral("Input 1=Mic 1,1,1"),
                                 QStringLiteral("Input 2=Mic 2,1,2"),  QStringLiteral("Input 3=Mic 3,2,1"),
                                 QStringLiteral("Input 4=Mic 4,2,2")};

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every name in a folder, hidden ones included, in byte order.
inline QStringList folderEntries(const QString &path)
{
    QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort(Qt::CaseSensitive);
    return names;
}

inline void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace TallyFixture
