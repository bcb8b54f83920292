/*
 * Plans the answer to one command line, whole or deliberately spoiled. PlanAnswer sends or waits
 * for nothing: it returns bytes, delays and a hang-up flag, taking noise from GarbageBytes. A
 * faultLine of 0 bypasses every fault.
 */
#include "sim/answer_faults.h"

#include "sim/sim_engine.h"

#include <QRandomGenerator>

bool AnswerFaults::appliesTo(const QByteArray &line) const
{
    // A case-blind prefix test: an empty prefix matches every line, a line shorter than it none.
    return line.left(only.size()).compare(only, Qt::CaseInsensitive) == 0;
}

QByteArray GarbageBytes(qsizetype count)
{
    static const char Fixed[] = {'\0', '\xff', '\x11', '\x13'};
    // Filled a block at a time: a megabyte of flood must start within a short time-out
    // even in a sanitizer build.
    QList<quint32> words((count + 3) / 4);
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char *>(words.constData()), count);
    char *const data = bytes.data();
    // Setting bit 0x40 turns '.' (0x2E) into 'n', CR into 'M' and LF into 'J'.
    for (qsizetype i = 0; i < count; ++i) {
        if (i < qsizetype(sizeof Fixed)) {
            data[i] = Fixed[i];
        } else if (data[i] == '.' || data[i] == '\r' || data[i] == '\n') {
            // Moved off the three bytes that would end an answer or a line.
            data[i] = char(data[i] | 0x40);
        }
    }
    return bytes;
}

AnswerPlan PlanAnswer(const AnswerFaults &faults, const QByteArray &echo, const QByteArray &answerLine,
                      qint64 faultLine)
{
    if (faultLine == 0) {
        return AnswerPlan{SimEngine::frame(echo, answerLine)};
    }
    AnswerPlan plan;
    plan.delayMs = faults.delayMs;
    plan.byteIntervalMs = faults.trickleMs;
    if (faults.silent || (faults.silentAfter >= 0 && faultLine > faults.silentAfter)) {
        plan.hangUpAfter = faultLine == faults.hangupAfter;
        return plan;
    }
    if (faults.flood >= 0) {
        plan.bytes = GarbageBytes(faults.flood);
    } else {
        plan.bytes = SimEngine::frame(echo, faults.dotInside ? answerLine + " 3.1 more" : answerLine);
        if (faults.partial) {
            plan.bytes.chop(1);
        }
        if (faults.garbage) {
            plan.bytes.prepend(GarbageBytes(12));
        }
    }
    if (faultLine == faults.hangupAfter) {
        // Halved last, so the cut counts garbage and flood bytes too.
        plan.bytes.truncate(plan.bytes.size() / 2);
        plan.hangUpAfter = true;
    }
    return plan;
}
