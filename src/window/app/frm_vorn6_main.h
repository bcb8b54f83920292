#pragma once

#include "core/common/fixed_table.h"
#include "core/common/work_stop.h"
#include "core/platform/dialogs.h"
#include "core/platform/platform.h"
#include "core/routing/route_certainty.h"
#include "core/routing/routing_table.h"
#include "core/routing/table_compare.h"
#include "core/routing/table_read_outcome.h"
#include "core/session/tally_session.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class BusyInputFilter;
class Clock;
class FindBar;
class frmCompare;
class MultiColumnList;
class QAction;
class QMenu;
class QUndoCommand;
class QUndoStack;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SerialPort;
class ShapeLamp;
class BusyProgress;
class frmUnitBits;
class frmVerbose;
class CommandHistory;
class DeviceLink;
struct Exchange;
struct ListKey;
struct RouteInput;

// The main window "Vorn Six": every control, every piece of run-time state and every
// operation of the configurator. The operations are defined in the folder of their
// subsystem (src/link/transport.cpp defines SendCommand, and so on).
class frmVorn6Main final : public QWidget
{
    Q_OBJECT

    // The session under the window: the line, the table, the connection and the reading.
    // The window's state fields below name its state.
    std::unique_ptr<TallySession> m_session;

public:
    explicit frmVorn6Main(const Platform &platform, QWidget *parent = nullptr);
    ~frmVorn6Main() override;

    // ---- State shared by the subsystems ----
    bool &Online = m_session->state().online;
    QString IBuffer;
    QString Response;
    QString &MainCPUVersion = m_session->state().mainCpuVersion;
    QString &SystemName = m_session->state().systemName;
    uint8_t &VornSixCommport = m_session->state().commPort;
    QString &InfoString = m_session->state().infoString;
    const QString &UnitBits = m_session->unitBits();

    // The input the input labels show: the one selected in list2, or the first input of the
    // route shown or answered last, whichever came later.
    struct InputAddress
    {
        int16_t unit = 0;
        int16_t channel = 0;
    };
    InputAddress ShownInput;
    int16_t &MapStrings = m_session->table().mapStrings;

    // ---- Tables of the window: output rows 1..OutputCount, input rows 0..InputCount ----
    FixedTable<int16_t> &OutUnits = m_session->table().outUnits;
    FixedTable<int16_t> &OutChannels = m_session->table().outChannels;
    FixedTable<QString> &OutNames = m_session->table().outNames;
    int16_t &OutputCount = m_session->table().outputCount;

    FixedTable<int16_t> &InUnits = m_session->table().inUnits;
    FixedTable<int16_t> &InChannels = m_session->table().inChannels;
    FixedTable<QString> &InNames = m_session->table().inNames;
    int16_t &InputCount = m_session->table().inputCount;

    QString EnabledUnitString;
    FixedTable<int16_t, 51> &EnabledUnitList = m_session->enabledUnits().list;
    int16_t &EnabledUnitCount = m_session->enabledUnits().count;

    FixedTable<QString> &OutMaps = m_session->table().outMaps;
    FixedTable<QString> &LocalMaps = m_session->table().localMaps;
    FixedTable<QString> &BoolMaps = m_session->table().boolMaps;
    FixedTable<QString> &RawMaps = m_session->table().rawMaps;
    // Per output row: whether its route is known; a row that is not shows "?".
    FixedTable<RouteCertainty> &RouteCertainties = m_session->table().certainties;

    FixedTable<bool> &TestStates = m_session->testStates();
    bool &DownloadActive = m_session->state().keepReading;

    // ---- Controls ----
    MultiColumnList *List1 = nullptr;
    MultiColumnList *list2 = nullptr;
    MultiColumnList *list3 = nullptr;
    QLineEdit *txtInput = nullptr;
    QPushButton *cmdMapIt = nullptr;
    std::array<QPushButton *, 2> cmdBool{};
    QCheckBox *Check3 = nullptr;
    QPushButton *cmdTest = nullptr;
    QCheckBox *chkTest = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QPushButton *cmdOnline = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdInit = nullptr;
    QPushButton *cmdSaveMatrix = nullptr;
    QPushButton *cmdLoadMatrix = nullptr;
    QPushButton *cmdPartLoadMatrix = nullptr;
    QPushButton *cmdCancelDownload = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdMin = nullptr;
    QLabel *lblError = nullptr;
    QLabel *lblTallyOutputs = nullptr;
    QLabel *lblDownloading = nullptr;
    // Beside lblDownloading while a reading, a load or Load Differences runs.
    BusyProgress *prgWork = nullptr;
    QLabel *lblFileName = nullptr;
    QLabel *lblOutUnit = nullptr;
    QLabel *lblOutChannel = nullptr;
    QLabel *lblInUnit = nullptr;
    QLabel *lblInChannel = nullptr;
    QLabel *lblVersionInfo = nullptr;
    QLabel *lblMainVersionInfo = nullptr;
    ShapeLamp *Shape1 = nullptr;
    ShapeLamp *Shape2 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer4 = nullptr;
    QTimer *tmrInputStatus = nullptr;

    // The secondary windows, created on first use.
    QPointer<frmVerbose> Verbose;
    QPointer<frmUnitBits> UnitBitsWindow;

    // ---- Start-up and lifecycle ----
    // Also holds off input while busy: keys and clicks are dropped until the end.
    void EnableControls(bool Enabled);
    // The main window's load, from shaping the window to going online and reading the
    // table; false when the program is to end at once (no usable configuration). A caller
    // that reads the table its own way right after (a save from the command line) skips
    // the start-up reading.
    enum class TableAtStartUp
    {
        Read,
        Skip
    };
    bool StartUp(TableAtStartUp reading = TableAtStartUp::Read);
    // A termination signal (a kill, a logout): what "X" does before the program ends, with
    // no question: routes changed offline and not saved go into a recovery file. Returns
    // the exit status, 1 when they could not be written (they are then on stderr).
    [[nodiscard]] int EndOnSignal();

    // ---- Long operations ----
    // A long operation of many commands (a load, the undo of a step of several routes):
    // controls disabled and input dropped (EnableControls), "Cancel" shown when it may be
    // cancelled. Between two commands MayGoOnWorking lets events run, so that the window
    // repaints and "Cancel", "X", a close from the desktop and a termination signal are
    // seen, and says whether to go on; LongWorkStop says why not.
    void BeginLongWork(bool Cancellable);
    [[nodiscard]] bool MayGoOnWorking();
    [[nodiscard]] WorkStop LongWorkStop() const;
    void EndLongWork();
    // Why the last route command failed: unanswered, or not sent as the line was gone.
    [[nodiscard]] WorkStop FailedCommandStop() const;

    // ---- Window chrome and activity indicators ----
    [[nodiscard]] QRegion MakeWindowRegion(float ScaleX, float ScaleY, int16_t OffsetX,
                                           int16_t OffsetY) const;
    void cmdClose_Click();
    void cmdMin_Click();
    void lblError_Click();

    // ---- Command transport ----
    // One exchange through the link; IBuffer and Response hold its raw answer and answer
    // line afterwards. True when anything arrived.
    bool SendCommand(const QString &CommandString);
    [[nodiscard]] DeviceLink &Link() const { return m_session->link(); }
    [[nodiscard]] TallySession &Session() const { return *m_session; }
    void ClearTxtIbuffer();
    void ShowIncoming();

    // ---- Connection state and identity ----
    bool GoOnline();
    void GoOffline();
    void GetVersion();
    void MakeInfoString();
    void cmdOnline_Click();
    // While online: the online button shows whether the line is there or lost.
    void ShowLinkState();

    // ---- Advanced console ----
    void Check2_Click();

    // ---- Unit and system commands ----
    // False when "Init" drew no answer at all: the device's table is then unknown.
    bool SystemInit();
    void SystemRefresh();
    // Stops at the first unit whose "Uenable" goes unanswered, and between two units when
    // the long operation it belongs to is to stop; the run counts the units enabled.
    WorkRun EnableUnits();

    // ---- Unit status polling ----
    // "BITS" of the watched unit onto the status window's indicators.
    void UpdateBitStatus();
    void tmrInputStatus_Timer();

    // ---- Output test and latch ----
    void TestOn(int16_t Output);
    void TestOff(int16_t Output);
    void TestLatchChange();
    void ClearAllTest();
    // Space in the output list and the mouse on "Test" hold a test: the release ends the
    // test of the output the press was on, whatever is selected by then.
    enum class TestHold
    {
        SpaceKey,
        TestButton
    };
    void StartHeldTest(TestHold Hold);
    void EndHeldTest(TestHold Hold);
    // Enter on "Latch".
    void chkTest_Enter();
    // Before the program goes offline or ends: the test of every output under test ends
    // ("Res", "MapEnab"), up to the first command the device does not answer. Returns the
    // outputs whose end the device did not confirm; they stay marked as under test and are
    // ended once a command gets an answer again.
    QStringList EndAllTests();
    // The "Test Not Ended" box for those outputs, when there are any.
    void ShowUnendedTests(const QStringList &Outputs);

private:
    // ---- Output test and latch (private) ----
    // The output's row shows whether it is under test: red, and "under test" in its tool tip;
    // "Test" too when it is the selected one.
    void ShowTestState(int Output);
    // No row shows a test; "Test" and "Latch" are left for the next selection.
    void ShowTestsCleared();
    // "Latch" shows whether the selected output is under test.
    void ShowLatchState();
    // The output row each held test was started on; 0 while none is held.
    int m_spaceTest = 0;
    int m_buttonTest = 0;
    // The output whose test the last Enter on "Latch" started, while the box keeps the focus.
    int m_latchKeyTest = 0;

    // ---- Unit status window (private) ----
    void Check1_Click();
    frmUnitBits &unitBitsWindow();

public:
    // ---- Route strings and the routing table ----
    [[nodiscard]] RoutingTable &Table() { return m_session->table(); }
    void ClearLocalMaps();

    // ---- Route commands ----
    // The route asked for, and whether it was taken; refused while the table is read.
    RouteOutcome SetMapping(int16_t Ounit, int16_t Ochannel, int16_t IUnit, int16_t IChannel);
    RouteOutcome SetBoolMapping(int16_t Ounit, int16_t Ochannel, int16_t IUnit, int16_t IChannel,
                                int16_t IUnitBool, int16_t IChannelBool, int BoolType);
    void ResetOutput(int16_t Ounit, int16_t Ochannel);
    bool ClearMapping(int16_t Ounit, int16_t Ochannel);
    QString GetRawMapping(int16_t Index);
    void MapTableCompress();
    // Sends "GetMap" for each output whose route the device did not confirm, until one goes
    // unanswered; each answer replaces the output's "?" with the route the device holds.
    void ReadUnconfirmedRoutes();
    // Reads output row k's route with "GetMap" into its row; true when the device answered.
    bool ReadRouteOf(int OutputRow);

    // ---- Reading the whole table ----
    // Complete, stopped or cut short. Only a complete reading replaces the table as the
    // device's; otherwise the outputs it did not reach are marked as not read. Callers send
    // "Comp" first, so that a gap cannot end the reading early.
    TableReadOutcome GetAllRawMappings();
    void SyncWithVornSix();
    void ReadBackMapping();
    void cmdCancelDownload_Click();

    // ---- Route editing ----
    // True when the route was taken (offline always; online when the device answered).
    bool MapCurrent();
    void MapBool(uint8_t BoolOp);
    void ShowMappingInList(int OutputListPointer);
    void cmdMapIt_Click();
    void cmdBool_Click(int Index);
    void Check3_Click();

    // ---- Typed input entry ----
    void txtInput_Change();
    void txtInput_Click();
    void txtInput_KeyDown(ListKey &Key);
    // The "Entry Error" box for an entry that is not wholly a number.
    void ShowUnreadableEntry(const QString &Entry);

    // ---- Undo and redo of routes ----
    // Every route change made from the window, with the route before and after it.
    QUndoStack *RouteUndo = nullptr;
    QAction *actUndoRoute = nullptr;
    QAction *actRedoRoute = nullptr;
    // Sets output row k to a route string (or no route, for "") through the route
    // commands, stores it and redraws its row, which becomes the selected one.
    // True when the device took it (offline always).
    bool ApplyRoute(int OutputRow, const QString &RouteString);
    // Undoes (or redoes) a step of several route changes as one long operation; false when
    // it stopped before its end, which the operator is told.
    bool ApplyRouteStep(const QUndoCommand &Step, bool Undo);
    // The context menus of the output list and the input list.
    [[nodiscard]] QMenu *OutputListMenu();
    [[nodiscard]] QMenu *InputListMenu();

    // ---- Console history and traffic log ----
    CommandHistory &ConsoleHistory() { return *m_consoleHistory; }
    // Appends every exchange of the program to the file from now on; a file that cannot
    // be written is reported and nothing is logged.
    bool StartTrafficLog(const QString &FileName);
    // "Log to File…": the file chosen in a save dialog, appended to when it exists.
    void ChooseTrafficLog();
    void StopTrafficLog();
    // The file being logged to, "" when there is none.
    [[nodiscard]] QString TrafficLogFile() const;

    // ---- Compare with a file ----
    QAction *actCompare = nullptr;
    QPointer<frmCompare> CompareWindow;
    // "Compare with File…": a tally matrix file chosen and compared with the window's table.
    void CompareWithFile();
    // The window's table as records, output row by output row.
    [[nodiscard]] QStringList WindowTableRecords() const;
    // When the whole table was last read from the device to its end; invalid when never.
    [[nodiscard]] QDateTime TableReadTime() const { return m_session->tableReadTime(); }
    // What last replaced routes of the table wholesale (a load, Clear All, Load
    // Differences), and when; "" when nothing has.
    [[nodiscard]] const QString &TableChange() const { return m_tableChange; }
    [[nodiscard]] QDateTime TableChangeTime() const { return m_tableChangedAt; }
    // Sends the file's routes of the differing outputs (no route: the clear commands), in
    // output order, as a partial load does; offline only the window's table changes.
    // One step of undo. Returns false when the device stopped the load.
    bool LoadDifferences(const QString &TallyFile, const QList<RouteDifference> &Differences);

    // ---- The routing table as a sheet: CSV and print ----
    QAction *actExportCsv = nullptr;
    QAction *actImportCsv = nullptr;
    QAction *actPrint = nullptr;
    // "Export to CSV…": the window's table, a row per output, into a file chosen.
    void ExportToCsv();
    // "Import from CSV…": a CSV file chosen, every row checked, then loaded as a partial
    // load when no row is faulty and, online, the table read back and compared with it;
    // otherwise the faulty rows are listed and nothing changes.
    void ImportFromCsv();
    // "Print…": the routing sheet of the window's table on the printer chosen.
    void PrintRouteSheet();
    // Where the window's table came from, for the printed sheet.
    [[nodiscard]] QString TableSource() const;

    // ---- Find in the output list ----
    FindBar *fraFind = nullptr;
    QAction *actFind = nullptr;
    QAction *actFindUses = nullptr;
    // Ctrl+F: the find bar, its text ready to be typed over.
    void ShowFindBar();
    // The outputs routed from the input selected in list2, also as one side of an AND/OR.
    void FindUses();
    void FindNext();
    void FindPrevious();
    // Escape: the bar goes, its marks with it, and the output list has the focus again.
    void CloseFindBar();

    // ---- Output list and input lists ----
    void GetOutChannel();
    void ScrollOutputList();
    void UpdateListBox1();
    void GetInChannel();
    void List1_Click();
    void List1_KeyDown(ListKey &Key);
    void List1_KeyUp(int KeyCode, Qt::KeyboardModifiers Shift);
    void list2_Click();
    void list2_DblClick();
    void list2_MouseUp();

    // ---- System configuration file ----
    bool IniRead();
    // What the last IniRead left out of the file and start-up tells the operator, or "".
    [[nodiscard]] const QString &ConfigWarning() const { return m_configWarning; }
    // After IniRead returned false: the box that says why ("File Missing" with every place
    // looked in and why it was of no use, or the refusal of a file that was read).
    [[nodiscard]] MessageBoxRequest ConfigFailureBox() const;

    // ---- Tally matrix files, reset and refresh ----
    // True when the file was written.
    bool cmdSaveMatrix_Click();
    void cmdLoadMatrix_Click();
    void cmdPartLoadMatrix_Click();
    // True when the file could be read (its routes are then loaded, up to a refused one).
    bool LoadMatrixMappings(const QString &TallyFile, const QString &LoadMode);
    // How a load of records ended: not started (the operator did not let a full load clear
    // the system, or the system did not answer "Init"), stopped at a record the device did
    // not take, or every record loaded.
    enum class LoadEnd
    {
        NotStarted,
        Stopped,
        Loaded
    };
    // The load of records read from TallyFile, with the load's question, messages and rules.
    LoadEnd LoadRouteRecords(const QString &TallyFile, const QStringList &Records, const QString &LoadMode);
    void cmdInit_Click();
    void ResetAndClearAll();
    void cmdRefresh_Click();

    // ---- Unsaved offline work ----
    // Routes changed offline (edited, loaded, cleared) since the last save or table read.
    [[nodiscard]] bool HasUnsavedWork() const;
    // Before the program ends at the operator's word ("X", a close from the desktop): with
    // unsaved work the operator saves it, discards it or cancels the end. True to end.
    bool MayEndProgram();

signals:
    // "X": the program ends at once, closing nothing first.
    void endProgram();
    // The traffic log started or stopped.
    void trafficLogChanged();
    // The whole-table reading has stored entry n.
    void tableEntryRead(int n);

protected:
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    // Names for screen readers where a control's caption does not say what it is.
    void nameControls();
    // The shortcuts and their tool tips, the Tab order and the focus ring.
    void wireKeyboard();
    // The online button's tool tip: what it does, and its shortcut.
    QString m_onlineHelp;
    // The progress bar beside lblDownloading: shown by a reading or a load with its length
    // (0 while not known), hidden when the controls come back.
    void wireWorkProgress();
    void BeginWorkProgress(int Total);
    // "Downloading n" or "Mapping n" and the bar, for the count of entries or records done.
    void ShowWorkCount(const QString &Caption, int Done);
    // When the caption was last drawn.
    QElapsedTimer m_countDrawn;
    // The entries of the last reading that was complete; 0 before there was one.
    int m_wholeReadEntries = 0;

    // ---- Wiring: each subsystem connects its controls to its handlers, in
    // src/<subsystem>/<subsystem>_wiring.cpp; a feature that makes controls of its own
    // (undo actions, find bar, list menus) wires them beside its code, called from there ----
    void wireApp();
    void wireLink();
    void wireUnits();
    void wireRouting();
    void wirePanels();
    void wireFiles();

    // ---- Undo and redo of routes (private) ----
    void wireRouteUndo();
    // Puts the change of output row k from Before to its route now on the undo stack; a row
    // the device did not confirm changes to the route Asked for.
    void RecordRouteChange(int OutputRow, const QString &Before, const QString &Asked);
    // The selected output routed from the input selected in list2; the route asked for.
    RouteOutcome MapSelected();
    // Undo and redo, which first read the routes of the step's outputs that are not known
    // and do not step over one that stays unknown.
    void StepRouteUndo(bool Undo);
    // Set while MapBool's first route is made, so that the AND or OR is one change.
    bool m_holdRouteChanges = false;
    QMenu *m_outputListMenu = nullptr;
    QMenu *m_inputListMenu = nullptr;
    void wireListMenus();

    // ---- Find in the output list (private) ----
    void wireFind();
    void wireCompare();
    void wireRouteSheet();
    // After an online import: the device's table read back and compared with the records
    // loaded; a box when it could not be read or differs.
    void CheckImportedRoutes(const QString &File, const QStringList &Records);
    // The list rows of the outputs found, in order, for the find text or the input of Find Uses.
    [[nodiscard]] QList<int> FoundOutputRows();
    // Marks what was found and selects the match after (+1), before (-1) or at or after (0)
    // the selected row, going round at the ends.
    void StepFind(int Direction);
    bool m_findingUses = false;
    int16_t m_usesUnit = 0;
    int16_t m_usesChannel = 0;
    QString m_usesName;
    int m_fullOutputListHeight = 0;

    Platform m_platform;

    // ---- Tally matrix files, reset and refresh ----
    QString ShowSaveTallyDialog(QString &FileName);
    QString ShowOpenTallyDialog(QString &FileName);
    void LoadChosenTallyFile(const QString &LoadMode);
    // The events between two commands of a load; false once the window is gone.
    [[nodiscard]] std::function<bool()> LoadPump();
    // The progress of the session's loads, and after one the list, the file label and what
    // replaced the table.
    void wireLoad();
    void ShowLoadEnded(const LoadOutcome &Outcome);
    void ShowFileMessage(const QString &Title, const QString &Text);
    // The last tally matrix file loaded or saved, whole path; "" when none.
    QString m_lastTallyFile;
    void NoteTableReplaced(const QString &What);
    QString m_tableChange;
    QDateTime m_tableChangedAt;

    // ---- Unsaved offline work (private) ----
    void MarkTableChanged();

    // ---- Long operations (private) ----
    void HoldInputWhileBusy(bool Busy);
    [[nodiscard]] bool PassesWhileBusy(const QObject *watched, const QEvent *event) const;
    // A box, or a line on stderr when the program is ending and no box would be seen.
    void ShowWorkStopped(const QString &Title, const QString &Text);
    BusyInputFilter *m_busyInput = nullptr;
    bool m_longWorkRunning = false;
    bool m_longWorkOnline = false;
    // Set by "X", an accepted close and a termination signal: long operations stop.
    bool m_programEnding = false;

    // ---- Application shell (private) ----
    [[nodiscard]] double twipsPerPixelX() const;
    [[nodiscard]] double twipsPerPixelY() const;
    // Moving by the mouse where the system offers no interactive move.
    bool m_dragging = false;
    QPoint m_dragOffset;

    // ---- Serial link and connection (private) ----
    std::unique_ptr<CommandHistory> m_consoleHistory;
    void wireOperatorLink();
    // The lamps, the error label, the beep and the console echo of every exchange.
    void ShowExchangeStarted();
    void ShowExchangeEnded(const Exchange &Ended);
    // The controls that work online only, and the online button, after the session went
    // online or offline.
    void ShowOnline(bool IsOnline);
    void ReportTrafficLogFailure(const QString &FileName, const QString &Reason);

    // ---- System configuration file (private) ----
    // Why IniRead refused a file that has a system name (a limit passed), else "".
    QString m_configRefusal;
    // What IniRead had to guess at or leave out of a file it read (entries of "EnabledUnits",
    // numbered entries, no outputs), else "".
    QString m_configWarning;
    // Where IniRead looked for the file, and the file it read ("" when none was found).
    ConfigSearchResult m_configSearch;

    // ---- Routing table ----
    // The input of a route by its address: its row and name, or not configured.
    [[nodiscard]] RouteInput FoundInput(int16_t Unit, int16_t Channel);
    // Before a route command: the "Map Tally" flash; false (no flash) while the table is read.
    bool ShowRouteSent();
    void FlashMapButton();
    // Set while ReadUnconfirmedRoutes runs, and while its run after an answer is queued.
    bool m_readingUnconfirmed = false;
    bool m_unconfirmedReadQueued = false;
    // The controls while the table is read, and after.
    void ShowTableReading(bool Busy);
    // The events between two entries of a reading; false once the window is gone or closed.
    [[nodiscard]] std::function<bool()> ReadPump();
    // After a reading: a whole one gives the next its length and leaves nothing to undo.
    void ShowTableRead();
};
