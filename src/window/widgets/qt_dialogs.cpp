/*
 * Shows the program's questions, file dialogs and print dialog as modal Qt dialogs and turns their
 * results into the types of Dialogs. A message box maps the answers to Qt's buttons and back. The
 * two file dialogs open in startFolder() and pass their result through remember(), which is what
 * moves that folder. The printer chosen stays owned by this object, so the device handed out lasts
 * until the next choosePrinter() or the end of the object.
 */
#include "window/widgets/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace {

QMessageBox::StandardButton standardButton(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Save:
        return QMessageBox::Save;
    case MsgAnswer::Discard:
        return QMessageBox::Discard;
    }
    return QMessageBox::Ok;
}

// "Vorn Six Tally(*.vn6)|*.vn6" becomes the Qt filter "Vorn Six Tally(*.vn6)", whose
// pattern Qt reads from the parentheses.
QString QtFileFilter(const QString &filter)
{
    return filter.section(u'|', 0, 0);
}

} // namespace

QtDialogs::QtDialogs() = default;
// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
QtDialogs::~QtDialogs() = default;

MsgAnswer QtDialogs::messageBox(const MessageBoxRequest &request)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    // The system's texts break lines with CR alone as well as CR LF.
    QString text = request.text;
    // CR LF goes first: the other way round each pair would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    box.setText(text);
    box.setIcon(request.icon == MsgIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    switch (request.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        // Escape and the title bar's close button count as Ok here.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        // No escape button is named: Qt takes No, the one button with the No role.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::SaveDiscardCancel:
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // The default must be among the buttons set above, so this comes after the switch.
    box.setDefaultButton(standardButton(request.defaultButton));
    const int pressed = box.exec();
    // A box taken down without a button (the program ending under it) drops no work.
    if (request.buttons == MsgButtons::SaveDiscardCancel && box.clickedButton() == nullptr) {
        return MsgAnswer::Cancel;
    }
    switch (pressed) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Save:
        return MsgAnswer::Save;
    case QMessageBox::Discard:
        return MsgAnswer::Discard;
    default:
        return MsgAnswer::Ok;
    }
}

QString QtDialogs::startFolder() const
{
    // A folder removed since, or a documents folder never made, falls back to home.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir()) {
        return m_lastFolder;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString QtDialogs::remember(const QString &path)
{
    // A cancelled dialog gives an empty path, which must not move the folder.
    if (!path.isEmpty()) {
        m_lastFolder = QFileInfo(path).absolutePath();
    }
    return path;
}

QString QtDialogs::openFileName(const QString &title, const QString &filter)
{
    return remember(QFileDialog::getOpenFileName(m_parent, title, startFolder(), QtFileFilter(filter)));
}

QString QtDialogs::saveFileName(const QString &title, const QString &filter)
{
    // The program asks about overwriting itself, in its own words.
    return remember(QFileDialog::getSaveFileName(m_parent, title, startFolder(), QtFileFilter(filter),
                                                 nullptr, QFileDialog::DontConfirmOverwrite));
}

QPagedPaintDevice *QtDialogs::choosePrinter(const QString &title)
{
    // Replacing the printer destroys the one before, so a device from an earlier call must no
    // longer be used.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), m_parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted) {
        // A cancelled dialog gives null and leaves no printer behind.
        m_printer.reset();
        return nullptr;
    }
    return m_printer.get();
}
