#pragma once

#include <QString>

class QPagedPaintDevice;

// The modal boxes the program shows. Every answer comes back as the button pressed,
// so that a test can answer in place of the operator.
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    // Save, Discard, Cancel: the question before work that is not saved would be lost.
    SaveDiscardCancel
};
enum class MsgIcon
{
    None,
    Information
};
enum class MsgAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Save,
    Discard
};

struct MessageBoxRequest
{
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultButton = MsgAnswer::Ok;
    MsgIcon icon = MsgIcon::None;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(const MessageBoxRequest &request) = 0;
    // Filters are written "shown text|pattern"; the result is the chosen path, or "" when
    // the operator cancelled.
    virtual QString openFileName(const QString &title, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter) = 0;
    // The printer the operator chose (a PDF file is one), ready to be painted on and kept
    // until the next call; nullptr when the operator cancelled, or where nobody can choose.
    virtual QPagedPaintDevice *choosePrinter(const QString &title)
    {
        static_cast<void>(title);
        return nullptr;
    }
};
