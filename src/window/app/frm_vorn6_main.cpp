/*
 * Builds the main window in code: small helpers create named widgets at fixed places,
 * createControls fills the members with them, and the constructor then names the controls and
 * connects them through the wire functions. The window is the Qt parent of the controls and timers
 * made here, so they are freed with it, while the destructor deletes three further windows itself
 * and closes the port. Object names must stay stable, as nameControls finds labels by them.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/link/command_history.h"
#include "core/link/device_link.h"
#include "core/platform/serial_port.h"
#include "window/app/shape_lamp.h"
#include "window/files/frm_compare.h"
#include "window/link/frm_verbose.h"
#include "window/panels/multi_column_list.h"
#include "window/units/frm_unit_bits.h"
#include "window/widgets/colours.h"
#include "window/widgets/plain_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *heading(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *label = PlainLabel(parent, QLatin1String(name), caption, geometry);
    // font() gives read-only access, so a copy is changed and set back.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A number shown in a small sunken box.
QLabel *readout(QWidget *parent, const char *name, QRect geometry)
{
    // The text is data as well as display: TestOn and TestOff read the unit and channel back from
    // it, so it starts as a number.
    auto *label = PlainLabel(parent, QLatin1String(name), QStringLiteral("0"), geometry);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A label does not fill its background by default; without this the Base colour set next would
    // not be painted.
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    return label;
}

// The small caption under an activity lamp, light on the dark status bar.
void lampLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *label = PlainLabel(parent, QLatin1String(name), caption, geometry);
    label->setAlignment(Qt::AlignCenter);
    SetTextColour(label, Qt::white);
    QFont small = label->font();
    // A 12 point font becomes 9 points. This needs a font sized in points, as pointSizeF() returns
    // -1 for one sized in pixels.
    small.setPointSizeF(small.pointSizeF() * 0.75);
    small.setBold(true);
    label->setFont(small);
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *c = named(new QCheckBox(caption, parent), name);
    c->setGeometry(geometry);
    return c;
}

// The timer is created stopped. Each start() gives one timeout after ms, and a start() while it is
// running begins the wait again.
QTimer *oneShotTimer(QObject *parent, const char *name, int ms)
{
    auto *t = named(new QTimer(parent), name);
    t->setInterval(ms);
    t->setSingleShot(true);
    return t;
}

} // namespace

// The session is built from the parameter, not from m_platform, so it does not depend on which
// member is initialised first. The frameless window has no title bar, which is why it brings its
// own minimise and close buttons.
frmVorn6Main::frmVorn6Main(const Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_session(
          std::make_unique<TallySession>(SessionSeams{platform.port, platform.dialogs, platform.clock,
                                                      platform.answerTimeoutMs, platform.tableSettleMs})),
      m_platform(platform)
{
    setObjectName(QStringLiteral("frmVorn6Main"));
    setWindowTitle(QStringLiteral("Vorn Six"));
    // The controls sit at fixed coordinates with no layout to move them, so the size is fixed too.
    setFixedSize(655, 595);
    // This must come first: the calls after it use the widgets it creates, such as cmdClose in
    // wireApp and the labels in nameControls.
    createControls();
    nameControls();
    wireApp();
    wireLink();
    wireUnits();
    wireRouting();
    wirePanels();
    wireFiles();
    wireWorkProgress();
    wireKeyboard();
}

frmVorn6Main::~frmVorn6Main()
{
    // These go while the session and this window's controls still exist, since members and child
    // widgets are destroyed only after this body. Deleting a null pointer does nothing.
    delete Verbose;
    delete UnitBitsWindow;
    delete CompareWindow;
    // The port is used through a pointer from the platform, so it must outlive this window.
    m_platform.port->close();
}

void frmVorn6Main::createControls()
{
    // Two columns on the panel: outputs on the left, inputs on the right; the status bar
    // above them and the name plate below belong to the artwork (window_chrome.cpp).
    lblTallyOutputs = heading(this, "lblTallyOutputs", QStringLiteral("Tally Outputs"), {56, 78, 150, 18});
    // Has the same place as lblTallyOutputs, so it can stand in for that heading.
    lblDownloading = heading(this, "lblDownloading", QStringLiteral("Download"), {56, 78, 150, 18});
    // A child left unhidden here would appear together with the window.
    lblDownloading->hide();
    // Its count changes for every entry read or record loaded: a label of a fixed size does
    // not ask the window to lay it out again each time.
    lblDownloading->setFixedSize(lblDownloading->size());
    cmdCancelDownload = button(this, "cmdCancelDownload", QStringLiteral("Cancel"), {238, 75, 64, 22});
    cmdCancelDownload->hide();
    heading(this, "Label3", QStringLiteral("Tally Inputs"), {320, 78, 150, 18});

    List1 = named(new MultiColumnList(this), "List1");
    List1->setGeometry(54, 98, 248, 290);
    list2 = named(new MultiColumnList(this), "list2");
    list2->setGeometry(318, 98, 234, 274);
    // list3 covers the lower part of list2 when shown: both end at y = 372 (98 + 274 and 234 +
    // 138), and the sibling created later is drawn on top.
    list3 = named(new MultiColumnList(this), "list3");
    list3->setGeometry(318, 234, 234, 138);
    list3->hide();
    list2->setNameColumn(1);
    list3->setNameColumn(1);

    Check3 = checkBox(this, "Check3", QStringLiteral("Boolean"), {318, 378, 78, 24});
    // The index tells the operator: 0 is AND, 1 is OR.
    cmdBool[0] = button(this, "cmdBool_0", QStringLiteral("AND"), {400, 378, 74, 24});
    cmdBool[1] = button(this, "cmdBool_1", QStringLiteral("OR"), {478, 378, 74, 24});

    // The returned label is not kept: the window owns it, and nameControls finds it again by
    // "Label6" to tie it to lblOutUnit.
    PlainLabel(this, QStringLiteral("Label6"), QStringLiteral("Output Unit"), {56, 408, 72, 20});
    lblOutUnit = readout(this, "lblOutUnit", {130, 408, 40, 20});
    PlainLabel(this, QStringLiteral("Label8"), QStringLiteral("Ch"), {178, 408, 20, 20});
    lblOutChannel = readout(this, "lblOutChannel", {200, 408, 40, 20});
    PlainLabel(this, QStringLiteral("Label7"), QStringLiteral("Input Unit"), {320, 408, 68, 20});
    lblInUnit = readout(this, "lblInUnit", {390, 408, 40, 20});
    PlainLabel(this, QStringLiteral("Label9"), QStringLiteral("Ch"), {436, 408, 20, 20});
    lblInChannel = readout(this, "lblInChannel", {458, 408, 40, 20});

    PlainLabel(this, QStringLiteral("Label1"), QStringLiteral("Mapping"), {56, 438, 54, 28});
    txtInput = named(new QLineEdit(QStringLiteral("0"), this), "txtInput");
    txtInput->setGeometry(110, 438, 60, 28);
    cmdMapIt = button(this, "cmdMapIt", QStringLiteral("Map Tally"), {178, 438, 124, 28});
    cmdTest = button(this, "cmdTest", QStringLiteral("Test"), {318, 438, 70, 28});
    chkTest = checkBox(this, "chkTest", QStringLiteral("Latch"), {396, 438, 70, 28});
    cmdRefresh = button(this, "cmdRefresh", QStringLiteral("Refresh"), {474, 438, 78, 28});

    cmdSaveMatrix = button(this, "cmdSaveMatrix", QStringLiteral("Save"), {54, 474, 76, 26});
    cmdLoadMatrix = button(this, "cmdLoadMatrix", QStringLiteral("Load"), {134, 474, 76, 26});
    cmdPartLoadMatrix = button(this, "cmdPartLoadMatrix", QStringLiteral("Partial Load"), {214, 474, 88, 26});
    cmdInit = button(this, "cmdInit", QStringLiteral("Clear All"), {318, 474, 80, 26});
    Check1 = checkBox(this, "Check1", QStringLiteral("Unit Status"), {406, 474, 146, 26});
    Check2 = checkBox(this, "Check2", QStringLiteral("Advanced"), {406, 504, 146, 24});
    lblFileName = PlainLabel(this, QStringLiteral("lblFileName"), QStringLiteral("File"), {56, 504, 246, 22});

    cmdOnline = button(this, "cmdOnline", QStringLiteral("OFFLINE"), {54, 38, 92, 24});
    SetBackColour(cmdOnline, Colours::LightRed);
    lblError =
        PlainLabel(this, QStringLiteral("lblError"), QStringLiteral("ERROR MESSAGE"), {160, 38, 222, 24});
    SetTextColour(lblError, QColor(255, 196, 92));
    lblError->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblError->setIndent(6);
    Shape1 = named(new ShapeLamp(this), "Shape1");
    Shape1->setGeometry(400, 39, 16, 9);
    lampLabel(this, "Label4", QStringLiteral("TX"), {398, 49, 20, 13});
    Shape2 = named(new ShapeLamp(this), "Shape2");
    Shape2->setGeometry(426, 39, 16, 9);
    lampLabel(this, "Label5", QStringLiteral("RX"), {424, 49, 20, 13});
    cmdMin = button(this, "cmdMin", QStringLiteral("_"), {504, 38, 24, 22});
    cmdClose = button(this, "cmdClose", QStringLiteral("X"), {532, 38, 24, 22});

    // Over the name plate and the system chip of the artwork.
    lblVersionInfo = PlainLabel(this, QStringLiteral("lblVersionInfo"), QString(), {56, 538, 240, 26});
    lblMainVersionInfo =
        PlainLabel(this, QStringLiteral("lblMainVersionInfo"), QString(), {420, 538, 132, 26});
    // Both labels lie over painted artwork, which a background of their own would cover.
    for (QLabel *transparent : {lblVersionInfo, lblMainVersionInfo}) {
        transparent->setAttribute(Qt::WA_TranslucentBackground);
    }

    // wireApp ties Timer2 to Shape1 and Timer4 to Shape2: once started, they turn the lamp green
    // again after about 50 ms and 100 ms.
    Timer2 = oneShotTimer(this, "Timer2", 50);
    Timer3 = oneShotTimer(this, "Timer3", 100);
    Timer4 = oneShotTimer(this, "Timer4", 100);
    // Unlike the three above, this timer repeats: once started it ticks every 200 ms, five times a
    // second, until it is stopped.
    tmrInputStatus = named(new QTimer(this), "tmrInputStatus");
    tmrInputStatus->setInterval(200);
}
