/*
 * Runs the search bar under the output list. Typing, opening the bar, Find Next, Find Previous and
 * Find Uses end in StepFind, which asks FoundOutputRows afresh, marks the rows it returns, selects
 * one and writes its place among them. m_findingUses chooses between two searches: by the bar's
 * text, or by the input address that FindUses has copied from list2. wireFind has to run first, as
 * it creates the bar.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/routing/route_string.h"
#include "window/panels/find_bar.h"
#include "window/panels/multi_column_list.h"
#include "window/panels/output_query.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int FindBarHeight = 28;
} // namespace

void frmVorn6Main::wireFind()
{
    fraFind = new FindBar(this);
    fraFind->hide();
    // textEdited comes from the user's typing, not from clear(), so typing ends a search for uses
    // while the clear() in FindUses does not.
    connect(fraFind->txtFind, &QLineEdit::textEdited, this, [this] {
        m_findingUses = false;
        StepFind(0);
    });
    connect(fraFind, &FindBar::nextWanted, this, &frmVorn6Main::FindNext);
    connect(fraFind, &FindBar::previousWanted, this, &frmVorn6Main::FindPrevious);
    connect(fraFind, &FindBar::closeWanted, this, &frmVorn6Main::CloseFindBar);

    actFind = new QAction(QStringLiteral("Find…"), this);
    actFind->setObjectName(QStringLiteral("actFind"));
    actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(actFind, &QAction::triggered, this, &frmVorn6Main::ShowFindBar);
    actFindUses = new QAction(QStringLiteral("Find Uses"), this);
    actFindUses->setObjectName(QStringLiteral("actFindUses"));
    actFindUses->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(actFindUses, &QAction::triggered, this, &frmVorn6Main::FindUses);
    for (QAction *action : {actFind, actFindUses}) {
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    }
}

void frmVorn6Main::ShowFindBar()
{
    // The output list gives up its lowest rows to the bar while it is open.
    if (!fraFind->isVisible()) {
        // Taken only while the bar is hidden: with the bar open the list is already shorter, and a
        // second Ctrl+F would store that as the full height. A list of 400 becomes 372, and the
        // bar fills the 28 below it.
        m_fullOutputListHeight = List1->height();
        List1->setHeight(m_fullOutputListHeight - FindBarHeight);
        fraFind->setGeometry(List1->x(), List1->y() + List1->height(), List1->width(), FindBarHeight);
        fraFind->show();
        fraFind->raise();
    }
    m_findingUses = false;
    fraFind->txtFind->setFocus();
    fraFind->txtFind->selectAll();
    StepFind(0);
}

void frmVorn6Main::FindUses()
{
    const int n = list2->selectedRow();
    if (n < 0) {
        return;
    }
    ShowFindBar();
    fraFind->txtFind->clear();
    // Set after ShowFindBar, which turns it off. The address is a copy, so the search keeps to
    // this input when the selection in list2 moves.
    m_findingUses = true;
    m_usesUnit = InUnits.value(n);
    m_usesChannel = InChannels.value(n);
    m_usesName = InNames.value(n);
    StepFind(0);
}

void frmVorn6Main::FindNext()
{
    StepFind(1);
}

void frmVorn6Main::FindPrevious()
{
    StepFind(-1);
}

void frmVorn6Main::CloseFindBar()
{
    if (fraFind->isVisible()) {
        fraFind->hide();
        List1->setHeight(m_fullOutputListHeight);
    }
    List1->clearMarks();
    List1->setFocus();
}

QList<int> frmVorn6Main::FoundOutputRows()
{
    QList<int> rows;
    const QString query = fraFind->txtFind->text();
    for (int k = 1; k <= OutputCount; ++k) {
        const bool found = m_findingUses ? RouteUsesInput(LocalMaps.value(k), m_usesUnit, m_usesChannel)
                                         : OutputMatchesQuery(query, k, OutNames.value(k));
        if (found) {
            // Outputs count from 1, list rows from 0. The rows come out ascending, which the scans
            // in StepFind rely on.
            rows.append(k - 1);
        }
    }
    return rows;
}

void frmVorn6Main::StepFind(int Direction)
{
    const QList<int> rows = FoundOutputRows();
    List1->clearMarks();
    for (int r : rows) {
        List1->setRowMarked(r, true);
    }
    // Find Uses names its input where a text would be typed.
    fraFind->txtFind->setPlaceholderText(m_findingUses ? QStringLiteral("Uses of ") + m_usesName
                                                       : QStringLiteral("Find output"));
    if (rows.isEmpty()) {
        const bool nothingAsked = !m_findingUses && fraFind->txtFind->text().trimmed().isEmpty();
        fraFind->lblFind->setText(nothingAsked    ? QString()
                                  : m_findingUses ? QStringLiteral("Not used")
                                                  : QStringLiteral("No match"));
        return;
    }
    const int current = List1->selectedRow();
    // The starting value is the wrap-round, kept when the scan finds nothing further on. With rows
    // 2, 5 and 9 and row 5 selected, 0 stays on 5, 1 goes to 9 and -1 to 2; from row 9, 1 wraps to
    // 2. Without a selection current is -1, so -1 takes the last row and the others the first.
    int target = Direction < 0 ? rows.last() : rows.first();
    if (Direction < 0) {
        for (auto r = rows.crbegin(); r != rows.crend(); ++r) {
            if (*r < current) {
                target = *r;
                break;
            }
        }
    } else {
        for (int r : rows) {
            if (Direction == 0 ? r >= current : r > current) {
                target = r;
                break;
            }
        }
    }
    List1->selectRow(target);
    List1->scrollToItem(List1->topLevelItem(target));
    GetOutChannel();
    fraFind->lblFind->setText(QStringLiteral("%1 of %2").arg(rows.indexOf(target) + 1).arg(rows.size()));
}
