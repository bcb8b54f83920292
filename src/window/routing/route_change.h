#pragma once

#include <QString>
#include <QUndoCommand>

class frmVorn6Main;

// One route change of an output, as the undo stack keeps it: the output row, its route
// before and its route after ("" for no route). Undo and redo set the output to the one
// or the other through the window's route commands.
class RouteChange final : public QUndoCommand
{
public:
    RouteChange(frmVorn6Main &main, int outputRow, const QString &before, const QString &after,
                QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    [[nodiscard]] int outputRow() const { return m_outputRow; }
    [[nodiscard]] const QString &before() const { return m_before; }
    [[nodiscard]] const QString &after() const { return m_after; }

private:
    frmVorn6Main &m_main;
    int m_outputRow;
    QString m_before;
    QString m_after;
    // The change has already been made when it is put on the stack.
    bool m_made = true;
};

// A step of several route changes (Load Differences), its RouteChange children in order.
// Undone and redone as one long operation, which stops at the first route the device does
// not answer, at "Cancel" and when the program ends; a step stopped half-way leaves the
// undo history, as neither of its two tables holds any more.
class RouteChangeStep final : public QUndoCommand
{
public:
    RouteChangeStep(frmVorn6Main &main, const QString &text);

    void undo() override;
    void redo() override;

private:
    frmVorn6Main &m_main;
    bool m_made = true;
};
