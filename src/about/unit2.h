#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAbout;
}

// The maker's home page, opened by the about window's link.
extern const char *const HomePageAddress;

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    Ui::TfrmAbout *ui() const { return m_ui.get(); }

public slots:
    void btnOKClick();
    void txtURLClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmAbout> m_ui;
};

// Opens the maker's home page with the program that the browser lookup
// finds; raises EProcess when it cannot be started.
void OpenHomePage();

extern TfrmAbout *frmAbout;
