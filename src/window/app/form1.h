#pragma once

#include "core/platform/single_instance.h"
#include "window/app/frm_vorn6_main.h"

#include <QWidget>

#include <memory>

// The start-up window "Form1": never shown, no controls. It refuses a second instance
// and opens the main window, whose load runs the rest of the start-up.
class Form1 final : public QWidget
{
    Q_OBJECT

public:
    // lockDir: where the single-instance lock lives ("" for the user's runtime directory).
    explicit Form1(const Platform &platform, const QString &lockDir = QString());
    ~Form1() override;

    // False when the program is to end at once: another instance runs, or the main
    // window's load refused the configuration.
    [[nodiscard]] bool Form_Load();

    [[nodiscard]] frmVorn6Main *mainWindow() const { return m_main.get(); }

signals:
    // The main window exists and its load is about to run.
    void mainWindowCreated(frmVorn6Main *window);

private:
    Platform m_platform;
    SingleInstance m_instance;
    std::unique_ptr<frmVorn6Main> m_main;
};
