#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a kill from a service manager, Ctrl+C, a logout) turned
// into a Qt signal on the thread that runs the event loop. The system's handler only
// writes the signal number to a pipe; everything else happens when the loop reads it.
// One instance at a time; its end restores the handlers that were there before.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe or a handler could not be set up (the signals then keep
    // their default action).
    [[nodiscard]] bool isInstalled() const { return m_installed; }

signals:
    // Once per signal received, with its number (SIGTERM, SIGINT or SIGHUP).
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
};
