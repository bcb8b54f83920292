#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

// The small find bar over the output list: a search text and what it found ("2 of 5").
// Enter and F3 ask for the next match, Shift+Enter and Shift+F3 for the previous one,
// Escape closes the bar.
class FindBar final : public QFrame
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent);

    QLineEdit *txtFind = nullptr;
    QLabel *lblFind = nullptr;

signals:
    void nextWanted();
    void previousWanted();
    void closeWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
