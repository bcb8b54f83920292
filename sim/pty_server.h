#pragma once

#include "sim/answer_faults.h"
#include "sim/line_splitter.h"
#include "sim/sim_engine.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <deque>

struct ServerOptions
{
    QString linkPath;
    QString logPath;
    QString dumpPath;
    int baud = 0;           // 0: no pacing
    int returnAfterMs = -1; // after a hang-up, a new pty this much later; -1 never
    AnswerFaults faults;
};

// Serves the engine on a pseudo-terminal, single-threaded in one poll loop: reads the
// line discipline, answers in order through a timer queue (delay, pacing, trickle) and
// plays the hang-up. Holds its own slave fd so that the master sees no hang-up before
// the program opens the device.
class PtyServer
{
public:
    PtyServer(SimEngine &engine, ServerOptions options);
    ~PtyServer();
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    // Opens the first pty and announces it; false with a message on stderr.
    bool start();
    // Serves until SIGTERM or SIGINT; returns the exit code.
    int run();

private:
    using Micros = std::int64_t;
    struct PendingLine
    {
        LineSplitter::Line line;
        Micros readyAt;
    };
    struct OutChunk
    {
        QByteArray bytes;
        Micros notBefore;
        Micros byteInterval;
        bool hangUpAfter;
        qsizetype sent = 0;
        bool started = false;
    };

    [[nodiscard]] Micros now() const;
    bool openPty();
    void closePty();
    bool pointLink(const QString &target);
    void readInput(Micros t);
    void acceptLine(const LineSplitter::Line &line, Micros wireTime);
    void processDueLines(Micros t);
    void processLine(const LineSplitter::Line &line, Micros t);
    // Writes what is due; returns false while the pty is not writable.
    bool sendDue(Micros t);
    [[nodiscard]] Micros nextWake(Micros t) const;
    void writeLog(const LineSplitter::Line &line, Micros t);
    void writeDump() const;

    SimEngine &m_engine;
    ServerOptions m_options;
    Micros m_byteTime = 0; // wire time of one byte at the paced baud rate
    Micros m_start = 0;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QFile m_log;
    LineSplitter m_splitter;
    Micros m_crSince = 0;
    Micros m_crWireTime = 0;
    Micros m_rxWireFree = 0;
    Micros m_txNextByte = 0;
    std::deque<PendingLine> m_lines;
    std::deque<OutChunk> m_output;
    bool m_waitWritable = false;
    qint64 m_bytesIn = 0;
    qint64 m_bytesOut = 0;
    qint64 m_faultLines = 0;
    bool m_hangingUp = false; // the hang-up answer is queued: later lines get no answer
    Micros m_countsDumpAt = -1;
    Micros m_hangupAt = -1;
    Micros m_returnAt = -1;
};
