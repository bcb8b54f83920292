#include "window/widgets/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The real file dialogs: the folder each one opens in.
class tst_FileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstDialog_data();
    void firstDialog();
    void followsLastFileChosen();

private:
    // Answers the next file dialog: notes the folder it shows, then chooses `path` in it, or
    // cancels it when `path` is empty.
    void answerNextDialog(const QString &path);

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_shownFolder;
};

void tst_FileDialogs::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(m_home->path()));
    // No user-dirs.dirs: the documents folder is ~/Documents.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(u"config"_s)));
    m_shownFolder.clear();
}

void tst_FileDialogs::answerNextDialog(const QString &path)
{
    // A dialog leaves its file name box as it is when that box has the focus, which it gets
    // when the dialog is activated: the focus is taken from it before the file is chosen.
    auto *poll = new QTimer(this);
    auto folderNoted = std::make_shared<bool>(false);
    connect(poll, &QTimer::timeout, this, [this, poll, path, folderNoted] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        if (!*folderNoted) {
            *folderNoted = true;
            m_shownFolder = dialog->directory().absolutePath();
        }
        if (path.isEmpty()) {
            dialog->reject();
        } else if (dialog->selectedFiles() != QStringList{path}) {
            if (QWidget *focused = dialog->focusWidget(); focused != nullptr) {
                focused->clearFocus();
            }
            dialog->selectFile(path);
            return;
        } else {
            static_cast<QDialog *>(dialog)->accept();
        }
        if (!dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

void tst_FileDialogs::firstDialog_data()
{
    QTest::addColumn<bool>("documentsExists");
    QTest::addColumn<QString>("expected");

    QTest::newRow("documents folder") << true << u"Documents"_s;
    QTest::newRow("no documents folder: home") << false << u""_s;
}

void tst_FileDialogs::firstDialog()
{
    QFETCH(bool, documentsExists);
    QFETCH(QString, expected);
    if (documentsExists) {
        QVERIFY(QDir(m_home->path()).mkdir(u"Documents"_s));
    }
    QtDialogs dialogs;
    answerNextDialog({});
    QCOMPARE(dialogs.openFileName(u"Open"_s, u"Vorn Six Tally(*.vn6)|*.vn6"_s), QString());
    const QDir home(m_home->path());
    QCOMPARE(m_shownFolder, expected.isEmpty() ? home.absolutePath() : home.filePath(expected));
}

// Loading from one folder and saving into another: each dialog opens where the last file
// was, a cancelled dialog changes nothing, and a folder removed since gives way to the
// documents folder.
void tst_FileDialogs::followsLastFileChosen()
{
    const QDir home(m_home->path());
    QVERIFY(home.mkpath(u"Documents"_s) && home.mkpath(u"shows/monday"_s) && home.mkpath(u"archive"_s));
    const QString loaded = home.filePath(u"shows/monday/studio.vn6"_s);
    QFile file(loaded);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString filter = u"Vorn Six Tally(*.vn6)|*.vn6"_s;
    QtDialogs dialogs;

    answerNextDialog(loaded);
    QCOMPARE(dialogs.openFileName(u"Open"_s, filter), loaded);
    QCOMPARE(m_shownFolder, home.filePath(u"Documents"_s));

    const QString saved = home.filePath(u"archive/studio-copy.vn6"_s);
    answerNextDialog(saved);
    QCOMPARE(dialogs.saveFileName(u"Save"_s, filter), saved);
    QCOMPARE(m_shownFolder, home.filePath(u"shows/monday"_s));

    answerNextDialog({});
    QCOMPARE(dialogs.openFileName(u"Open"_s, filter), QString());
    QCOMPARE(m_shownFolder, home.filePath(u"archive"_s));

    answerNextDialog({});
    QCOMPARE(dialogs.saveFileName(u"Save"_s, filter), QString());
    QCOMPARE(m_shownFolder, home.filePath(u"archive"_s));

    QVERIFY(QDir(home.filePath(u"archive"_s)).removeRecursively());
    answerNextDialog({});
    dialogs.openFileName(u"Open"_s, filter);
    QCOMPARE(m_shownFolder, home.filePath(u"Documents"_s));
}

QTEST_MAIN(tst_FileDialogs)
#include "tst_file_dialogs.moc"
