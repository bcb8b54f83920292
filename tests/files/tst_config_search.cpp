/*
 * Checks the search for the configuration file in three stages: which places are candidates and in
 * what order, which of them is chosen on a real folder tree, and how the outcome is worded for the
 * operator. Each stage is a table of rows and one test body that runs once per row. The first and
 * last stages work on values built by hand; the middle one creates files in a temporary tree and
 * calls FindConfigFile. Lists of places are compared in order, because the order is the
 * precedence.
 */
#include "core/files/config_search.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Lets the struct be a column type for addColumn and QFETCH; it has to stand at global scope,
// ahead of its first use.
Q_DECLARE_METATYPE(ConfigSearchInput)

// Where Vorn6.ini is looked for and which file is read.
class tst_ConfigSearch : public QObject
{
    Q_OBJECT

private slots:
    void places_data();
    void places();
    void winner_data();
    void winner();
    void line_data();
    void line();
};

// The input's fields are, in order, the program directory, the --config file, the home directory,
// the user's XDG directory and the colon-separated system directories.
void tst_ConfigSearch::places_data()
{
    QTest::addColumn<ConfigSearchInput>("input");
    QTest::addColumn<QStringList>("places");

    QTest::newRow("defaults") << ConfigSearchInput{u"/opt/vorn6/bin"_s, {}, u"/home/op"_s, {}, {}}
                              << QStringList{u"/opt/vorn6/bin/Vorn6.ini"_s,
                                             u"/home/op/.config/vorn6/Vorn6.ini"_s,
                                             u"/etc/xdg/vorn6/Vorn6.ini"_s};
    // The user's XDG directory replaces ~/.config, and the system list replaces /etc/xdg. The
    // slash that ends "/vendor/" must not be doubled in the result.
    QTest::newRow("XDG variables")
        << ConfigSearchInput{u"/usr/bin"_s, {}, u"/home/op"_s, u"/cfg"_s, u"/site:/vendor/"_s}
        << QStringList{u"/usr/bin/Vorn6.ini"_s, u"/cfg/vorn6/Vorn6.ini"_s, u"/site/vorn6/Vorn6.ini"_s,
                       u"/vendor/vorn6/Vorn6.ini"_s};
    // "cfg" is dropped, so ~/.config stands in again; of "etc:/site" only /site is left.
    QTest::newRow("relative XDG paths are ignored")
        << ConfigSearchInput{u"/usr/bin"_s, {}, u"/home/op"_s, u"cfg"_s, u"etc:/site"_s}
        << QStringList{u"/usr/bin/Vorn6.ini"_s, u"/home/op/.config/vorn6/Vorn6.ini"_s,
                       u"/site/vorn6/Vorn6.ini"_s};
    // "etc::xdg" splits into two relative parts and an empty one. With none usable, the list
    // counts as unset and /etc/xdg is taken.
    QTest::newRow("only relative system dirs: the default")
        << ConfigSearchInput{u"/usr/bin"_s, {}, u"/home/op"_s, {}, u"etc::xdg"_s}
        << QStringList{u"/usr/bin/Vorn6.ini"_s, u"/home/op/.config/vorn6/Vorn6.ini"_s,
                       u"/etc/xdg/vorn6/Vorn6.ini"_s};
    // Without a home directory its place is left out, not built from an empty path.
    QTest::newRow("no home known") << ConfigSearchInput{u"/usr/bin"_s, {}, {}, {}, {}}
                                   << QStringList{u"/usr/bin/Vorn6.ini"_s, u"/etc/xdg/vorn6/Vorn6.ini"_s};
    // The program directory is also the home configuration folder, and /etc/xdg is given twice,
    // once with a slash at its end. A repeated place keeps its first position.
    QTest::newRow("the same place once")
        << ConfigSearchInput{u"/home/op/.config/vorn6/"_s, {}, u"/home/op"_s, {}, u"/etc/xdg:/etc/xdg/"_s}
        << QStringList{u"/home/op/.config/vorn6/Vorn6.ini"_s, u"/etc/xdg/vorn6/Vorn6.ini"_s};
    // An explicit file is the sole candidate, even with all the other fields set.
    QTest::newRow("--config alone") << ConfigSearchInput{u"/usr/bin"_s, u"/srv/studio.ini"_s, u"/home/op"_s,
                                                         u"/cfg"_s, u"/site"_s}
                                    << QStringList{u"/srv/studio.ini"_s};
}

void tst_ConfigSearch::places()
{
    QFETCH(ConfigSearchInput, input);
    QTEST(ConfigPlaces(input), "places");
}

namespace {

// The places of a temporary tree by label.
struct Tree
{
    QTemporaryDir dir;

    // Mirrors the layout the search expects: the program's file lies directly in its directory,
    // while the home and system files lie in a vorn6 folder below theirs.
    QString path(const QString &label) const
    {
        static const QHash<QString, QString> Paths{{u"option"_s, u"studio.ini"_s},
                                                   {u"program"_s, u"bin/Vorn6.ini"_s},
                                                   {u"home"_s, u"home/.config/vorn6/Vorn6.ini"_s},
                                                   {u"xdgHome"_s, u"xdghome/vorn6/Vorn6.ini"_s},
                                                   {u"sys1"_s, u"sys1/vorn6/Vorn6.ini"_s},
                                                   {u"sys2"_s, u"sys2/vorn6/Vorn6.ini"_s}};
        return dir.filePath(Paths.value(label));
    }

    // The && chain fixes the order: the folder must exist before the file can be opened in it. The
    // file is closed on return, so its text is on disk before the search runs.
    bool create(const QString &label) const
    {
        const QString file = path(label);
        QFile out(file);
        return QDir().mkpath(QFileInfo(file).path()) && out.open(QIODevice::WriteOnly) &&
               out.write("[VornSix]\r\nSystem=S\r\n") > 0;
    }
};

} // namespace

// The tried column ends at the winner, since the search stops at the first file it finds; without
// a winner it holds every candidate.
void tst_ConfigSearch::winner_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("xdgHome");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QStringList>("tried");

    const QString none;
    QTest::newRow("program directory first") << QStringList{u"program"_s, u"home"_s, u"sys1"_s} << false
                                             << false << u"program"_s << QStringList{u"program"_s};
    QTest::newRow("then the home configuration")
        << QStringList{u"home"_s, u"sys1"_s, u"sys2"_s} << false << false << u"home"_s
        << QStringList{u"program"_s, u"home"_s};
    QTest::newRow("XDG_CONFIG_HOME in place of ~/.config")
        << QStringList{u"home"_s, u"xdgHome"_s} << false << true << u"xdgHome"_s
        << QStringList{u"program"_s, u"xdgHome"_s};
    // The file under ~/.config exists but is no candidate here, so the search passes the folder at
    // sys1 and ends at sys2.
    QTest::newRow("~/.config not looked at when XDG_CONFIG_HOME is set")
        << QStringList{u"home"_s, u"sys2"_s} << false << true << u"sys2"_s
        << QStringList{u"program"_s, u"xdgHome"_s, u"sys1"_s, u"sys2"_s};
    QTest::newRow("system directories in their order")
        << QStringList{u"sys1"_s, u"sys2"_s} << false << false << u"sys1"_s
        << QStringList{u"program"_s, u"home"_s, u"sys1"_s};
    QTest::newRow("the last system directory") << QStringList{u"sys2"_s} << false << false << u"sys2"_s
                                               << QStringList{u"program"_s, u"home"_s, u"sys1"_s, u"sys2"_s};
    QTest::newRow("none") << QStringList{} << false << false << none
                          << QStringList{u"program"_s, u"home"_s, u"sys1"_s, u"sys2"_s};
    QTest::newRow("--config over the program directory")
        << QStringList{u"option"_s, u"program"_s} << true << false << u"option"_s << QStringList{u"option"_s};
    // Files exist in the program and home places, yet the result stays empty: a wrong --config
    // must not lead to another configuration without notice.
    QTest::newRow("a missing --config file is not replaced by another")
        << QStringList{u"program"_s, u"home"_s} << true << false << none << QStringList{u"option"_s};
}

void tst_ConfigSearch::winner()
{
    QFETCH(QStringList, present);
    QFETCH(bool, option);
    QFETCH(bool, xdgHome);
    QFETCH(QString, winner);
    QFETCH(QStringList, tried);
    Tree tree;
    for (const QString &label : present) {
        QVERIFY(tree.create(label));
    }
    // A directory named Vorn6.ini is no configuration.
    if (!present.contains(u"sys1"_s)) {
        // Makes a folder at the very path of the file. Rows that have sys1 as a file skip this, as
        // the name is already taken there.
        QVERIFY(QDir().mkpath(tree.path(u"sys1"_s)));
    }
    const ConfigSearchInput input{tree.dir.filePath(u"bin"_s), option ? tree.path(u"option"_s) : QString(),
                                  tree.dir.filePath(u"home"_s),
                                  xdgHome ? tree.dir.filePath(u"xdghome"_s) : QString(),
                                  tree.dir.filePath(u"sys1"_s) + u':' + tree.dir.filePath(u"sys2"_s)};
    const ConfigSearchResult result = FindConfigFile(input);
    QCOMPARE(result.chosen, winner.isEmpty() ? QString() : tree.path(winner));
    QStringList triedPaths;
    for (const QString &label : tried) {
        triedPaths.append(tree.path(label));
    }
    QCOMPARE(result.tried, triedPaths);
    // The folder is reported only if the search got as far as sys1. In "XDG_CONFIG_HOME in place
    // of ~/.config" it exists, but the search ends at xdgHome, so the expected list is empty.
    const bool folderTried = !present.contains(u"sys1"_s) && tried.contains(u"sys1"_s);
    QCOMPARE(result.folders, folderTried ? QStringList{tree.path(u"sys1"_s)} : QStringList());
}

// The rows share two places and vary what became of them. A chosen file with no read error is
// worded as lacking a System name; with one, the error text is quoted instead.
void tst_ConfigSearch::line_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("readError");
    QTest::addColumn<QString>("line");

    const QString bin = u"/usr/bin/Vorn6.ini"_s;
    const QString home = u"/home/op/.config/vorn6/Vorn6.ini"_s;
    QTest::newRow("none found")
        << QString() << QStringList() << QString()
        << u"Looked in: /usr/bin/Vorn6.ini (not found), /home/op/.config/vorn6/Vorn6.ini "
           "(not found). Example: /usr/share/doc/vorn6/examples/Vorn6.ini"_s;
    QTest::newRow("found without a system name")
        << home << QStringList() << QString()
        << u"Looked in: /usr/bin/Vorn6.ini (not found), /home/op/.config/vorn6/Vorn6.ini (no System name in "
           "it). Example: /usr/share/doc/vorn6/examples/Vorn6.ini"_s;
    QTest::newRow("found but unreadable")
        << home << QStringList() << u"Permission denied"_s
        << u"Looked in: /usr/bin/Vorn6.ini (not found), /home/op/.config/vorn6/Vorn6.ini (cannot be read: "
           "Permission denied). Example: /usr/share/doc/vorn6/examples/Vorn6.ini"_s;
    // The place in the folders list is told apart from one that is merely not found, though no
    // file was chosen in either case.
    QTest::newRow("a folder in the way")
        << QString() << QStringList{bin} << QString()
        << u"Looked in: /usr/bin/Vorn6.ini (a folder, not a file), /home/op/.config/vorn6/Vorn6.ini (not "
           "found). Example: /usr/share/doc/vorn6/examples/Vorn6.ini"_s;
}

void tst_ConfigSearch::line()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, folders);
    QFETCH(QString, readError);
    const ConfigSearchResult search{
        chosen, {u"/usr/bin/Vorn6.ini"_s, u"/home/op/.config/vorn6/Vorn6.ini"_s}, folders, readError};
    // The example's path is derived from the program directory: /usr/bin leads to
    // /usr/share/doc/vorn6/examples.
    QTEST(ConfigSearchLine(search, InstalledExampleConfig(u"/usr/bin"_s)), "line");
}

// No window is involved, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_ConfigSearch)
#include "tst_config_search.moc"
