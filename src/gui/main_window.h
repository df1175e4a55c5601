#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class MainWindow;
}

namespace telvaro {

class FormBinding;
class Telvaro;

/**
 * Form1, the program's one window, drawn in main_window.ui. It shows the
 * program's form and hands the user's actions to it; all behaviour lives in
 * the core. The size is fixed and nothing in it moves.
 */
class MainWindow : public QWidget {
    Q_OBJECT

public:
    /** The program must outlive the window. */
    explicit MainWindow(Telvaro& telvaro);
    ~MainWindow() override;

    /**
     * Gives the focus to the first control of the tab order that can take it:
     * the callsign box, or the file chooser button once monitoring runs.
     */
    void focusFirstControl();

private:
    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<FormBinding> m_binding;
};

} // namespace telvaro
