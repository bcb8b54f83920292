#pragma once

#include <QByteArray>

// The faulty devices the simulator can play, as chosen on its command line.
struct AnswerFaults
{
    bool silent = false;
    int silentAfter = -1; // answer this many lines, then nothing; -1 off
    bool partial = false; // no closing "."
    bool dotInside = false;
    bool garbage = false;
    int flood = -1; // this many garbage bytes instead of the answer; -1 off
    int delayMs = 0;
    int trickleMs = 0;
    int hangupAfter = -1; // line number that gets half its answer, then the pty goes; -1 off
    QByteArray only;      // faults apply only to lines starting with it (case-insensitive)

    [[nodiscard]] bool appliesTo(const QByteArray &line) const;
};

// How one line is answered: the bytes, when they start and at what pace.
struct AnswerPlan
{
    QByteArray bytes;
    int delayMs = 0;
    int byteIntervalMs = 0;
    bool hangUpAfter = false;
};

// faultLine: the number of this line among the lines the faults apply to (from 1), or 0
// when they do not apply to it.
[[nodiscard]] AnswerPlan PlanAnswer(const AnswerFaults &faults, const QByteArray &echo,
                                    const QByteArray &answerLine, qint64 faultLine);

// Bytes that can never end an answer or hold an answer line: NUL, 0xFF, XON, XOFF and
// random bytes other than ".", CR and LF.
[[nodiscard]] QByteArray GarbageBytes(qsizetype count);
