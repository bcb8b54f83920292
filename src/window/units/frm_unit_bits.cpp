/*
 * Shows a unit's 32 status bits as lamps, with its status text below. The constructor builds the
 * controls and asks for the first status; later answers come in through ShowBits and ShowStatus,
 * and both turn to ShowNoAnswer when the unit is silent. The number in lblWatchUnit is the only
 * record of which unit is watched. Closing by button hides the window, closing by title bar
 * destroys it, and both stop the main window's timer and clear its check box.
 */
#include "window/units/frm_unit_bits.h"

#include "core/common/number_text.h"
#include "window/app/frm_vorn6_main.h"
#include "window/app/shape_lamp.h"
#include "window/panels/multi_column_list.h"
#include "window/units/up_down.h"
#include "window/widgets/colours.h"
#include "window/widgets/focus_ring.h"
#include "window/widgets/plain_label.h"
#include "window/widgets/screen_placement.h"
#include "window/widgets/spoken_label.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int StatusBitCount = 32;
constexpr int TwipsPerPixel = 15;
constexpr int LeftTwips = 8500;
constexpr int TopTwips = 450;

// Indicator pitch and size in pixels: 150 x 390 twips, four rows of two groups of four.
constexpr int LampWidth = 10;
constexpr int LampHeight = 26;
constexpr int ColumnPitch = 20;
constexpr int GroupGap = 14;
constexpr int RowPitch = 50;
constexpr int Margin = 18;
constexpr int NumberHeight = 14;

// The second group of four is moved right by the gap: column 3 starts at 18 + 60 = 78, column 4 at
// 18 + 80 + 14 = 112.
int lampX(int column)
{
    return Margin + column * ColumnPitch + (column >= 4 ? GroupGap : 0);
}

} // namespace

frmUnitBits::frmUnitBits(frmVorn6Main &main) : QWidget(nullptr, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("frmUnitBits"));
    setWindowTitle(QStringLiteral("Unit Status"));
    // A real close deletes the window; hide(), as the Close button uses it, keeps it with its
    // watched unit.
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();

    // The offset from the main window is 8500 / 15, rounded to 567 pixels, across and 450 / 15 =
    // 30 down.
    MoveIntoScreen(this, ScreenOf(&m_main),
                   m_main.pos() +
                       QPoint(qRound(double(LeftTwips) / TwipsPerPixel), TopTwips / TwipsPerPixel));
    // The spinner and the unit label must exist by now: the limit is set on the one, and
    // ShowStatus reads the unit from the other.
    UpDown1->setMaximum(m_main.EnabledUnitCount);
    ShowStatus();
}

void frmUnitBits::createControls()
{
    for (int row = 0; row < 4; ++row) {
        const int top = Margin + row * RowPitch;
        for (int column = 0; column < 8; ++column) {
            // Lamps count from 1 along the rows: row 1, column 2 is bit 11.
            const int index = row * 8 + column + 1;
            auto *lamp = new ShapeLamp(this);
            lamp->setObjectName(QStringLiteral("Shape3_%1").arg(index));
            lamp->setFillColour(Colours::Black);
            lamp->setSpokenName(QStringLiteral("bit %1").arg(index), ShapeLamp::SpokenState::InName);
            lamp->setGeometry(lampX(column), top + NumberHeight, LampWidth, LampHeight);
            Shape3[std::size_t(index)] = lamp;
        }
        // Bit numbers over the first and the last indicator of each group of four.
        const std::array<int, 4> numbered{0, 3, 4, 7};
        for (std::size_t n = 0; n < numbered.size(); ++n) {
            const int column = numbered[n];
            // Four labels a row, counted from 0: row 2, n = 1 is label 9, over column 3, and reads
            // 20.
            const std::size_t labelIndex = std::size_t(row) * 4 + n;
            auto *number = PlainLabel(this, QStringLiteral("Label1_%1").arg(labelIndex),
                                      QString::number(row * 8 + column + 1),
                                      {lampX(column) - 5, top, LampWidth + 10, NumberHeight});
            number->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            Label1[labelIndex] = number;
        }
    }

    // The last lamp starts at 172, so the width is 172 + 10 + 18 = 200.
    const int width = lampX(7) + LampWidth + Margin;
    const int unitTop = Margin + 4 * RowPitch + 4;
    Label2 = PlainLabel(this, QStringLiteral("Label2"), QStringLiteral("Unit"), {Margin, unitTop, 36, 26});
    lblWatchUnit =
        PlainLabel(this, QStringLiteral("lblWatchUnit"), QStringLiteral("1"), {Margin + 40, unitTop, 40, 26});
    lblWatchUnit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpDown1 = new UpDown(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(Margin + 84, unitTop - 2, 18, 30);
    SetSpokenCaption(lblWatchUnit, QStringLiteral("Watched unit"));
    UpDown1->setAccessibleName(QStringLiteral("Watched unit"));
    UpDown1->setAccessibleDescription(QStringLiteral("unit 1"));

    lblStatus = PlainLabel(this, QStringLiteral("lblStatus"), QStringLiteral("0"),
                           {Margin, unitTop + 34, width - 2 * Margin, 22});
    SetSpokenCaption(lblStatus, QStringLiteral("Unit status"));

    cmdClose = new QPushButton(QStringLiteral("Close Window"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    cmdClose->setGeometry(Margin, unitTop + 64, width - 2 * Margin, 28);
    SetBackColour(cmdClose, QColor(255, 192, 192));

    setFixedSize(width, unitTop + 64 + 28 + Margin);

    // A plain QWidget, unlike a QDialog, does not act on Esc by itself.
    cmdClose->setShortcut(QKeySequence(Qt::Key_Escape));
    cmdClose->setToolTip(QStringLiteral("Hide the window and end the polling (Esc)"));
    setTabOrder(UpDown1, cmdClose);
    new FocusRing(this);

    connect(UpDown1, &UpDown::changed, this, &frmUnitBits::UpDown1_Change);
    connect(cmdClose, &QPushButton::clicked, this, &frmUnitBits::cmdClose_Click);
}

void frmUnitBits::ShowStatus()
{
    ShowStatus(m_main.Session().readUnitStatus(WatchedUnit()));
}

void frmUnitBits::ShowStatus(const TallySession::UnitAnswer &status)
{
    if (!status.answered) {
        ShowNoAnswer();
        return;
    }
    lblStatus->setText(status.text);
}

void frmUnitBits::ShowBits(const TallySession::UnitAnswer &bits)
{
    // Bits that stopped coming must not look live.
    if (!bits.answered) {
        ShowNoAnswer();
        return;
    }
    // Any other answer than a full set of bits leaves the indicators as they were.
    if (bits.text.size() != StatusBitCount) {
        return;
    }
    // A full set of bits ends the silence, so the next one gets its own starting time.
    m_noAnswerSince = QTime();
    // The text counts from 0 and the lamps from 1: the first character sets Shape3[1]. The second
    // bound keeps the index inside the array.
    for (int i = 1; i <= int(bits.text.size()) && i < int(Shape3.size()); ++i) {
        Shape3[std::size_t(i)]->setFillColour(bits.text.at(i - 1) == u'1' ? Colours::Red : Colours::Black);
        Shape3[std::size_t(i)]->setToolTip(QString());
    }
}

void frmUnitBits::ShowNoAnswer()
{
    // Only the first miss sets the time. If polls fail at 10:00:00 and 10:00:05, both show
    // 10:00:00.
    if (m_noAnswerSince.isNull()) {
        m_noAnswerSince = QTime::currentTime();
    }
    const QString text =
        QStringLiteral("no answer since ") + m_noAnswerSince.toString(QStringLiteral("HH:mm:ss"));
    for (std::size_t i = 1; i < Shape3.size(); ++i) {
        Shape3[i]->setFillColour(Colours::NotCurrent);
        Shape3[i]->setToolTip(text);
    }
    lblStatus->setText(text);
}

// Reads the number back from the label, so text put there must begin with the unit number.
int16_t frmUnitBits::WatchedUnit() const
{
    return RoundToInt16(LeadingNumber(lblWatchUnit->text()));
}

void frmUnitBits::UpDown1_Change(int position)
{
    // The spinner's position is a place in the list of enabled units, not a unit number. The label
    // changes first because ShowStatus asks for the unit it shows.
    lblWatchUnit->setText(QString::number(m_main.EnabledUnitList.value(position)));
    UpDown1->setAccessibleDescription(QLatin1String("unit ") + lblWatchUnit->text());
    ShowStatus();
    m_main.List1->setFocus();
}

void frmUnitBits::cmdClose_Click()
{
    // Unchecking Check1 runs Check1_Click, which also stops the timer and hides the window, but
    // only if the box was checked. Doing both here covers the other case.
    m_main.tmrInputStatus->stop();
    hide();
    m_main.activateWindow();
    m_main.Check1->setChecked(false);
    m_main.List1->setFocus();
}

// Closed by its title bar: the window goes away and opening it again starts afresh.
void frmUnitBits::closeEvent(QCloseEvent *event)
{
    m_main.Check1->setChecked(false);
    m_main.tmrInputStatus->stop();
    // Accepting the close is what lets WA_DeleteOnClose delete the window.
    event->accept();
}
