#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class TMemoryStream;
class TOpenDialog;

namespace Ui {
class TfrmMain;
}

// Program-wide state of the trade editor.
extern std::unique_ptr<TMemoryStream> RomStream; // the ROM image; none until a file is accepted
extern QString GameName;                         // edition text; empty: no usable ROM loaded
extern int32_t TradeOffset;                      // file offset of the trade record shown
extern QByteArray NicknameWorkingCopy;           // the nickname text as last prepared for saving
extern std::array<QByteArray, 10> NameLetters;   // its first ten letters
extern std::array<uint8_t, 10> NameBytes;        // their game-text codes
extern QString LoadedRomPath;                    // the file the image was loaded from

// Puts the program-wide state into its start values.
void InitProgramState();

// The maker's notice, shown in the status bar and the about window.
extern const char *const MakerNotice;

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    Ui::TfrmMain *ui() const { return m_ui.get(); }
    // None until Open ROM first runs.
    TOpenDialog *OpenRomDialog1 = nullptr;

    void gettrades();
    void encodename();

public slots:
    void mnuOpenClick();
    void mnuSaveClick();
    void mnuQuitClick();
    void mnuAboutClick();
    void lstLocationClick();

private:
    TOpenDialog *openRomDialog();
    void openRom();
    void rejectRom();
    void acceptRom();
    void saveRom();
    void showTradeRecord();

    std::unique_ptr<Ui::TfrmMain> m_ui;
};

extern TfrmMain *frmMain;
