#pragma once

#include "core/routing/table_compare.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class frmVorn6Main;

// "Compare with File": the outputs whose route in the window's table differs from a tally
// matrix file, when the table was last read from the device, "Load Differences" and
// "Close". Modeless; destroyed when closed.
class frmCompare final : public QWidget
{
    Q_OBJECT

public:
    frmCompare(frmVorn6Main &main, const QString &tallyFile, const QStringList &records);

    QLabel *lblCompareFile = nullptr;
    QLabel *lblTableRead = nullptr;
    QLabel *lblCompareResult = nullptr;
    QTreeWidget *lstDifferences = nullptr;
    QPushButton *cmdLoadDifferences = nullptr;
    QPushButton *cmdCloseCompare = nullptr;

    [[nodiscard]] const QString &tallyFile() const { return m_tallyFile; }
    [[nodiscard]] const QList<RouteDifference> &differences() const { return m_differences; }
    // Compares again with the window's table as it is now.
    void Compare();
    void cmdLoadDifferences_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    frmVorn6Main &m_main;
    QString m_tallyFile;
    QStringList m_records;
    QList<RouteDifference> m_differences;
};
