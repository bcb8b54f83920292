/*
 * Builds the fixed-size main window of a tally routing program and connects it to the serial port.
 * The constructor first creates the controls at absolute positions, then wires routing, lamps,
 * port and units to them, so createControls() has to run before any connection. Small helpers
 * create each control, name it and hand it to its parent, which deletes it. The timers are only
 * configured during creation and do not run until something starts them.
 */
#include "app/frm_vorn6_main.h"

#include "app/shape_lamp.h"
#include "link/frm_verbose.h"
#include "panels/multi_column_list.h"
#include "platform/colours.h"
#include "platform/serial_port.h"
#include "units/frm_unit_bits.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

template <typename W>
W *named(W *widget, const char *name)
{
    // The object name is what findChild() and style sheets look a widget up by, so renaming a
    // control can break such a lookup without a compile error.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *plainLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *label = named(new QLabel(caption, parent), name);
    // Qt's default is to guess from the text whether it is rich text. Plain text shows characters
    // such as '<' as they are.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setGeometry(geometry);
    // In a dialog, Enter would press an auto-default button; this rules that out wherever the
    // button is placed.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *c = named(new QCheckBox(caption, parent), name);
    c->setGeometry(geometry);
    return c;
}

// Returned stopped. Calling start() on a running timer begins its interval again, so repeated
// starts push the timeout back.
QTimer *oneShotTimer(QObject *parent, const char *name, int ms)
{
    auto *t = named(new QTimer(parent), name);
    t->setInterval(ms);
    t->setSingleShot(true);
    return t;
}

} // namespace

// Frameless, so the window system gives it no title bar; cmdMin and cmdClose are made in
// createControls() as ordinary buttons.
frmVorn6Main::frmVorn6Main(const Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_platform(platform)
{
    setObjectName(QStringLiteral("frmVorn6Main"));
    setWindowTitle(QStringLiteral("Vorn Six"));
    setFixedSize(655, 595);
    createControls();
    connectRouting();
    wireRoutingPanels();

    // Each lamp goes green when its timer runs out: Shape1, labelled TX, 50 ms after the last
    // start of Timer2, and Shape2, labelled RX, 100 ms after that of Timer4.
    connect(Timer2, &QTimer::timeout, this, [this] { Shape1->setFillColour(Colours::Green); });
    connect(Timer4, &QTimer::timeout, this, [this] { Shape2->setFillColour(Colours::Green); });
    // The port's receive event runs after the exchange that caused it, never inside it.
    connect(m_platform.port, &SerialPort::received, this, &frmVorn6Main::ShowIncoming, Qt::QueuedConnection);
    wireUnits();
    connect(cmdOnline, &QPushButton::clicked, this, &frmVorn6Main::cmdOnline_Click);
}

frmVorn6Main::~frmVorn6Main()
{
    // Deleting a null pointer does nothing, so both lines also hold for a window that was never
    // created.
    delete Verbose;
    delete UnitBitsWindow;
    // The port is closed but not deleted, and it must still exist when this window is destroyed.
    m_platform.port->close();
}

void frmVorn6Main::createControls()
{
    lblTallyOutputs = plainLabel(this, "lblTallyOutputs", QStringLiteral("Tally Outputs"), {56, 70, 160, 18});
    // Has the same rectangle as lblTallyOutputs, so only one of the two should be visible at a
    // time; this one starts hidden, together with its Cancel button.
    lblDownloading = plainLabel(this, "lblDownloading", QStringLiteral("Download"), {56, 70, 160, 18});
    lblDownloading->hide();
    cmdCancelDownload = button(this, "cmdCancelDownload", QStringLiteral("Cancel"), {226, 67, 80, 22});
    cmdCancelDownload->hide();
    plainLabel(this, "Label3", QStringLiteral("Tally Inputs"), {316, 70, 160, 18});

    // The lists set the two columns of the layout: x from 56 to 306 on the left and from 316 to
    // 550 on the right.
    List1 = named(new MultiColumnList(this), "List1");
    List1->setGeometry(56, 90, 250, 300);
    list2 = named(new MultiColumnList(this), "list2");
    list2->setGeometry(316, 90, 234, 274);
    // Covers the lower 130 pixels of list2, with the same bottom edge at 364. As the later sibling
    // it is stacked above, so showing it leaves the top 144 pixels of list2 in view.
    list3 = named(new MultiColumnList(this), "list3");
    list3->setGeometry(316, 234, 234, 130);
    list3->hide();

    Check3 = checkBox(this, "Check3", QStringLiteral("Boolean"), {316, 368, 80, 24});
    // The array index carries the meaning: 0 is AND and 1 is OR.
    cmdBool[0] = button(this, "cmdBool_0", QStringLiteral("AND"), {400, 368, 72, 24});
    cmdBool[1] = button(this, "cmdBool_1", QStringLiteral("OR"), {478, 368, 72, 24});

    plainLabel(this, "Label6", QStringLiteral("Output Unit"), {56, 398, 72, 20});
    lblOutUnit = plainLabel(this, "lblOutUnit", QStringLiteral("0"), {130, 398, 44, 20});
    plainLabel(this, "Label8", QStringLiteral("Ch"), {180, 398, 20, 20});
    lblOutChannel = plainLabel(this, "lblOutChannel", QStringLiteral("0"), {204, 398, 44, 20});
    plainLabel(this, "Label7", QStringLiteral("Input Unit"), {316, 398, 72, 20});
    lblInUnit = plainLabel(this, "lblInUnit", QStringLiteral("0"), {390, 398, 44, 20});
    plainLabel(this, "Label9", QStringLiteral("Ch"), {440, 398, 20, 20});
    lblInChannel = plainLabel(this, "lblInChannel", QStringLiteral("0"), {464, 398, 44, 20});

    plainLabel(this, "Label1", QStringLiteral("Mapping"), {56, 428, 60, 24});
    txtInput = named(new QLineEdit(QStringLiteral("0"), this), "txtInput");
    txtInput->setGeometry(120, 426, 60, 26);
    cmdMapIt = button(this, "cmdMapIt", QStringLiteral("Map Tally"), {190, 426, 116, 26});
    cmdTest = button(this, "cmdTest", QStringLiteral("Test"), {316, 426, 70, 26});
    chkTest = checkBox(this, "chkTest", QStringLiteral("Latch"), {394, 426, 70, 26});
    cmdRefresh = button(this, "cmdRefresh", QStringLiteral("Refresh"), {470, 426, 80, 26});

    cmdSaveMatrix = button(this, "cmdSaveMatrix", QStringLiteral("Save"), {56, 462, 76, 26});
    cmdLoadMatrix = button(this, "cmdLoadMatrix", QStringLiteral("Load"), {138, 462, 76, 26});
    cmdPartLoadMatrix = button(this, "cmdPartLoadMatrix", QStringLiteral("Partial Load"), {220, 462, 86, 26});
    cmdInit = button(this, "cmdInit", QStringLiteral("Clear All"), {316, 462, 80, 26});
    Check1 = checkBox(this, "Check1", QStringLiteral("Unit Status"), {404, 462, 100, 26});
    Check2 = checkBox(this, "Check2", QStringLiteral("Advanced"), {404, 490, 100, 26});
    lblFileName = plainLabel(this, "lblFileName", QStringLiteral("File"), {56, 496, 250, 20});

    // The button also shows the line state, so its caption and colour have to change together.
    cmdOnline = button(this, "cmdOnline", QStringLiteral("OFFLINE"), {60, 38, 90, 24});
    SetBackColour(cmdOnline, Colours::LightRed);
    lblError = plainLabel(this, "lblError", QStringLiteral("ERROR MESSAGE"), {160, 38, 250, 24});
    Shape1 = named(new ShapeLamp(this), "Shape1");
    Shape1->setGeometry(426, 40, 16, 10);
    plainLabel(this, "Label4", QStringLiteral("TX"), {426, 50, 20, 14});
    Shape2 = named(new ShapeLamp(this), "Shape2");
    Shape2->setGeometry(452, 40, 16, 10);
    plainLabel(this, "Label5", QStringLiteral("RX"), {452, 50, 20, 14});
    cmdMin = button(this, "cmdMin", QStringLiteral("_"), {502, 36, 24, 22});
    cmdClose = button(this, "cmdClose", QStringLiteral("X"), {530, 36, 24, 22});

    lblVersionInfo = plainLabel(this, "lblVersionInfo", QString(), {56, 530, 200, 24});
    lblMainVersionInfo = plainLabel(this, "lblMainVersionInfo", QString(), {316, 530, 234, 24});
    // Lets the window's own background show behind these two labels, which stay empty until a
    // version text is set.
    for (QLabel *transparent : {lblVersionInfo, lblMainVersionInfo}) {
        transparent->setAttribute(Qt::WA_TranslucentBackground);
    }

    Timer2 = oneShotTimer(this, "Timer2", 50);
    Timer3 = oneShotTimer(this, "Timer3", 100);
    Timer4 = oneShotTimer(this, "Timer4", 100);
    // Not a one-shot like the others: once started it fires every 200 ms until it is stopped.
    tmrInputStatus = named(new QTimer(this), "tmrInputStatus");
    tmrInputStatus->setInterval(200);
}
