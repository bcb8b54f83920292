/*
 * Runs the program at VORN6_PATH as a child process and turns its stderr into lines a test can
 * wait for. The constructor writes the configuration, and start() then picks a port, sets the
 * environment and launches. Output passes through collect(), which moves complete lines from
 * m_partial to m_lines, where waitForLine() and lines() read them.
 */
#include "support/serve_process.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>

quint16 FreePort()
{
    // Listening on port 0 lets the system pick a port. The probe closes on return, which frees the
    // number for the server; 0 means that listening failed.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return probe.serverPort();
}

ServeProcess::ServeProcess(const QString &device, const QStringList &iniLines)
{
    QFile ini(configPath());
    if (!ini.open(QIODevice::WriteOnly)) {
        QTest::qFail("the test's Vorn6.ini cannot be written", __FILE__, __LINE__);
        return;
    }
    ini.write(QStringLiteral("[VornSix]\nCommDevice=%1\n%2\n").arg(device, iniLines.join(u'\n')).toUtf8());
}

ServeProcess::~ServeProcess()
{
    // Ended as an operator would end it, so its serial lock file does not outlive the test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString ServeProcess::configPath() const
{
    return m_dir.filePath(QStringLiteral("Vorn6.ini"));
}

QProcessEnvironment ServeProcess::environment() const
{
    // Starts empty rather than as a copy of the test's own, so the child sees just what is
    // inserted here.
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("HOME"), m_dir.path());
    // The sanitizer build's settings (suppressions of Qt's own leaks) reach the program too.
    const QProcessEnvironment test = QProcessEnvironment::systemEnvironment();
    for (const QString &name : test.keys()) {
        if (name.endsWith(QLatin1String("SAN_OPTIONS"))) {
            env.insert(name, test.value(name));
        }
    }
    return env;
}

void ServeProcess::start(const QStringList &options)
{
    m_videohubPort = FreePort();
    m_process.setProcessEnvironment(environment());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(VORN6_PATH),
                    QStringList{QStringLiteral("serve"), QStringLiteral("--config"), configPath(),
                                QStringLiteral("--videohub"), QString::number(m_videohubPort)} +
                        options);
    if (!m_process.waitForStarted(5000)) {
        QTest::qFail("vorn6 serve did not start", __FILE__, __LINE__);
    }
}

void ServeProcess::collect()
{
    m_partial += m_process.readAllStandardError();
    qsizetype end = 0;
    // Bytes are decoded once their line is complete, so a UTF-8 character split between two reads
    // stays whole: "ab\ncd" yields the line "ab" and leaves "cd" waiting.
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.left(end)));
        m_partial.remove(0, end + 1);
    }
}

QStringList ServeProcess::lines()
{
    collect();
    return m_lines;
}

QString ServeProcess::waitForLine(const QRegularExpression &pattern, int msecs, qsizetype from)
{
    QString found;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            collect();
            for (qsizetype i = from; i < m_lines.size(); ++i) {
                if (pattern.match(m_lines.at(i)).hasMatch()) {
                    found = m_lines.at(i);
                    return true;
                }
            }
            // An ended process also stops the wait, so an early exit does not cost the whole
            // time-out.
            return m_process.state() == QProcess::NotRunning;
        },
        msecs));
    return found;
}

int ServeProcess::terminate(int msecs)
{
    m_process.terminate();
    if (!m_process.waitForFinished(msecs)) {
        return -1;
    }
    collect();
    // A process ended by a signal it did not handle counts as a crash and gives -1 too.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
