#pragma once

#include "core/session/tally_session.h"

#include <QTime>
#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class ShapeLamp;
class UpDown;
class frmVorn6Main;

// The unit status window "Unit Status": the 32 status bits and the status text of the
// watched unit, which the operator picks among the enabled units with the spinner.
class frmUnitBits final : public QWidget
{
    Q_OBJECT

public:
    explicit frmUnitBits(frmVorn6Main &main);

    // The watched unit's status asked for and shown.
    void ShowStatus();
    void ShowStatus(const TallySession::UnitAnswer &status);
    // A poll's bits on the indicators, current again; no answer: ShowNoAnswer; less than a
    // full set leaves them as they were.
    void ShowBits(const TallySession::UnitAnswer &bits);
    // The unit did not answer a poll: the indicators and the status text say since when
    // nothing current came.
    void ShowNoAnswer();
    // The unit number lblWatchUnit shows.
    [[nodiscard]] int16_t WatchedUnit() const;

    // Indexes 1 to 32; index 0 is unused.
    std::array<ShapeLamp *, 33> Shape3{};
    std::array<QLabel *, 16> Label1{};
    QLabel *Label2 = nullptr;
    QLabel *lblWatchUnit = nullptr;
    UpDown *UpDown1 = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void UpDown1_Change(int position);
    void cmdClose_Click();

    frmVorn6Main &m_main;
    // The time of the first poll in a row that got no answer; null while answers come.
    QTime m_noAnswerSince;
};
