/*
 * Gives screen readers names, captions and label buddies for controls that already exist. It uses
 * the member pointers and looks caption labels up by object name, so the constructor must run
 * createControls first.
 */
#include "window/app/frm_vorn6_main.h"

#include "window/app/shape_lamp.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/spoken_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// What a screen reader says of the controls whose caption does not say it: the lists, the
// typed input box, the window's own buttons, the readouts with their captions, the lamps.
void frmVorn6Main::nameControls()
{
    List1->setAccessibleName(QStringLiteral("Tally outputs"));
    // The names go in column order, so a column added or moved in the list needs the same change
    // here.
    List1->setColumnNames({QStringLiteral("Output"), QStringLiteral("Input"), QStringLiteral("Operator"),
                           QStringLiteral("Second input")});
    list2->setAccessibleName(QStringLiteral("Tally inputs"));
    list3->setAccessibleName(QStringLiteral("Second tally inputs"));
    for (MultiColumnList *inputs : {list2, list3}) {
        inputs->setColumnNames({QStringLiteral("Number"), QStringLiteral("Input")});
    }
    txtInput->setAccessibleName(QStringLiteral("Mapping"));
    cmdMin->setAccessibleName(QStringLiteral("Minimise"));
    cmdClose->setAccessibleName(QStringLiteral("Close"));

    const std::pair<QLabel *, const char *> readouts[] = {
        {lblOutUnit, "Output unit"},
        {lblOutChannel, "Output channel"},
        {lblInUnit, "Input unit"},
        {lblInChannel, "Input channel"},
    };
    for (const auto &[readout, caption] : readouts) {
        // On screen both channel captions read just "Ch"; the spoken ones tell the output's
        // channel from the input's.
        SetSpokenCaption(readout, QLatin1String(caption));
    }
    const std::pair<const char *, QLabel *> captions[] = {
        {"Label6", lblOutUnit},
        {"Label8", lblOutChannel},
        {"Label7", lblInUnit},
        {"Label9", lblInChannel},
    };
    for (const auto &[name, readout] : captions) {
        // createControls keeps no pointer to these labels, so they are found by object name. The
        // result is used without a null check, so the names here and there must match: "Label7" is
        // the caption "Input Unit", which leads to lblInUnit.
        findChild<QLabel *>(QLatin1String(name))->setBuddy(readout);
    }
    findChild<QLabel *>(QStringLiteral("Label1"))->setBuddy(txtInput);
    SetSpokenCaption(lblError, QStringLiteral("Status"));
    SetSpokenCaption(lblFileName, QStringLiteral("Tally file"));
    SetSpokenCaption(lblDownloading, QStringLiteral("Table reading"));

    // These two labels are created with empty text, so the name tells what they are for even
    // before they are filled.
    lblVersionInfo->setAccessibleName(QStringLiteral("Program version"));
    lblMainVersionInfo->setAccessibleName(QStringLiteral("System info"));
    Shape1->setSpokenName(QStringLiteral("Transmit lamp"), ShapeLamp::SpokenState::AsDescription);
    Shape2->setSpokenName(QStringLiteral("Receive lamp"), ShapeLamp::SpokenState::AsDescription);
}
