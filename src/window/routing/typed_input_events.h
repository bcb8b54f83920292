#pragma once

#include <QObject>

struct ListKey;

// The key-down and click events of the typed input box, in the form the list control
// gives its keys: a handler sets consumed so that the box does not act on the key.
class TypedInputEvents final : public QObject
{
    Q_OBJECT

public:
    explicit TypedInputEvents(QObject *parent) : QObject(parent) {}

signals:
    // Direct connections only: the handler's answer is read from the key after the emit.
    void keyDown(ListKey &key);
    // A mouse click, raised once the box has handled the click itself.
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
