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
    // The --table file, read again on SIGHUP.
    QString tablePath;
    int tcpPort = -1;       // -1: a pty; 0: any free port of 127.0.0.1
    int baud = 0;           // 0: no pacing
    int returnAfterMs = -1; // after a hang-up, a new pty this much later; -1 never
    AnswerFaults faults;
};

// Serves the engine on a pseudo-terminal or on a TCP port of 127.0.0.1, single-threaded in
// one poll loop: reads the line, answers in order through a timer queue (delay, pacing,
// trickle) and plays the hang-up. On a pty it holds its own slave fd so that the master
// sees no hang-up before the program opens the device. On TCP it serves one client at a
// time and refuses the others' connections while one is served.
class LineServer
{
public:
    LineServer(SimEngine &engine, ServerOptions options);
    ~LineServer();
    LineServer(const LineServer &) = delete;
    LineServer &operator=(const LineServer &) = delete;

    // Opens the first pty or starts listening, and announces the device (the pty's path or
    // "tcp://127.0.0.1:PORT"); false with a message on stderr.
    bool start();
    // Serves until SIGTERM or SIGINT; returns the exit code. SIGHUP reads the table file
    // again, as a change made at the device itself.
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
    [[nodiscard]] bool onTcp() const { return m_options.tcpPort >= 0; }
    bool openDevice();
    void closeDevice();
    bool openPty();
    void closePty();
    bool pointLink(const QString &target);
    bool bindListener();
    bool listenForClient();
    void stopListening();
    void acceptClient();
    // The client went away: what it sent and what it was to get are dropped.
    void dropClient(Micros t);
    void resetLine();
    void readInput(Micros t);
    void acceptLine(const LineSplitter::Line &line, Micros wireTime);
    void processDueLines(Micros t);
    void processLine(const LineSplitter::Line &line, Micros t);
    void queueAnswer(const LineSplitter::Line &line, const QByteArray &answer, Micros t);
    // Writes what is due; returns false while the pty is not writable.
    bool sendDue(Micros t);
    [[nodiscard]] Micros nextWake(Micros t) const;
    void writeLog(const LineSplitter::Line &line, Micros t);
    void writeDump() const;
    void reloadTable();
    // The hang-up and the return of the device when their time has come; false when the
    // new device cannot be opened.
    bool playHangup(Micros t);

    SimEngine &m_engine;
    ServerOptions m_options;
    Micros m_byteTime = 0; // wire time of one byte at the paced baud rate
    Micros m_start = 0;
    int m_master = -1; // the line: the pty master or the client's socket
    int m_slave = -1;
    int m_listener = -1;
    bool m_listening = false;
    quint16 m_port = 0;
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
    qint64 m_linesAnswered = 0; // lines taken by the model, whether or not a fault kept the answer
    bool m_hangingUp = false;   // the hang-up answer is queued: later lines get no answer
    Micros m_countsDumpAt = -1;
    Micros m_hangupAt = -1;
    Micros m_returnAt = -1;
    int m_exitCode = 0;
};
