#include "unit1.h"

#include "ui_frmMain.h"

#include "bitmapglyph.h"
#include "edition.h"
#include "errorbox.h"
#include "exceptions.h"
#include "memorystream.h"
#include "namecodec.h"
#include "opendialog.h"
#include "species.h"
#include "traderecord.h"
#include "tradetables.h"
#include "unit2.h"

#include <QMessageBox>

std::unique_ptr<TMemoryStream> RomStream;
QString GameName;
int32_t TradeOffset = 0;
QByteArray NicknameWorkingCopy;
std::array<QByteArray, 10> NameLetters;
std::array<uint8_t, 10> NameBytes{};
QString LoadedRomPath;
TfrmMain *frmMain = nullptr;

const char *const MakerNotice = "Copyright (C) 2026 Orrenby";

void InitProgramState()
{
    RomStream.reset();
    GameName.clear();
    TradeOffset = 0;
    NicknameWorkingCopy.clear();
    NameLetters.fill(QByteArray());
    NameBytes.fill(0);
    LoadedRomPath.clear();
}

namespace {

const QString OffsetPrefix = QStringLiteral("Trade Data Offset: $");

QFont windowFont()
{
    QFont font(QStringLiteral("Calibri"));
    font.setPixelSize(13);
    return font;
}

QIcon glyph(const char *name)
{
    return QIcon(QPixmap::fromImage(LoadGlyphBitmap(QStringLiteral(":/%1").arg(QLatin1String(name)))));
}

// The selected species row's code; none for a list without a selected row,
// so that Save keeps the byte the record holds.
std::optional<uint8_t> selectedCode(const QComboBox *list)
{
    const int row = list->currentIndex();
    if (row < 0 || row >= SpeciesCount)
        return std::nullopt;
    return SpeciesCode(row);
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::TfrmMain>())
{
    m_ui->setupUi(this);
    setFont(windowFont());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The labels take the size of their text.
    for (QLabel *label : {m_ui->Label1, m_ui->Label2, m_ui->Label3})
        label->adjustSize();

    m_ui->Image1->setPixmap(QPixmap(QStringLiteral(":/banner.png")));
    m_ui->mnuOpen->setIcon(glyph("open.bmp"));
    m_ui->mnuSave->setIcon(glyph("save.bmp"));
    m_ui->mnuQuit->setIcon(glyph("quit.bmp"));
    m_ui->mnuAbout->setIcon(glyph("about.bmp"));
    m_ui->mnuBreak->setSeparator(true);

    const QStringList species = SpeciesNames();
    for (QComboBox *list : {m_ui->cmbyourpoke, m_ui->cmbtradepoke}) {
        list->addItems(species);
        list->setCurrentIndex(-1); // adding rows selects the first one
    }

    m_ui->StatusBar1->setFixedHeight(23);
    m_ui->StatusBar1->SetPanelText(0, QString::fromUtf8(MakerNotice));
    m_ui->StatusBar1->SetPanelText(1, QStringLiteral("No ROM Loaded"));

    // A menu bar of 20 pixels (the .ui fixes its height, whatever the style
    // would make it) over the controls area of 431 x 340, the status bar
    // taking its last 23 pixels; the window cannot be resized.
    setFixedSize(431, 360);
    // The window's own place on the screen, set before the first show so
    // that the window system gets it as the program's requested position.
    move(197, 154);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::mnuOpenClick()
{
    Guarded([this] { openRom(); });
}

void TfrmMain::mnuSaveClick()
{
    Guarded([this] { saveRom(); });
}

void TfrmMain::mnuQuitClick()
{
    Guarded([this] { close(); });
}

void TfrmMain::mnuAboutClick()
{
    Guarded([] { frmAbout->exec(); });
}

void TfrmMain::lstLocationClick()
{
    Guarded([this] { showTradeRecord(); });
}

void TfrmMain::gettrades()
{
    const std::pair<QComboBox *, int32_t> fields[] = {{m_ui->cmbyourpoke, GivenSpeciesByte},
                                                      {m_ui->cmbtradepoke, OfferedSpeciesByte}};
    for (const auto &[list, field] : fields) {
        // A code that names no species, or a byte that is not there, shows
        // no species rather than the one of the record shown before.
        const std::optional<uint8_t> code = ReadRecordByte(*RomStream, TradeOffset, field);
        const std::optional<int> row = code ? SpeciesRowForCode(*code) : std::nullopt;
        list->setCurrentIndex(row.value_or(-1));
    }
}

void TfrmMain::encodename()
{
    // The box shows the text without its leading blanks and control
    // characters; that text is what gets encoded.
    const PreparedNickname prepared = PrepareNickname(m_ui->txtNickname->text().toUtf8());
    const QString shown = QString::fromUtf8(prepared.cleaned);
    if (shown != m_ui->txtNickname->text())
        m_ui->txtNickname->setText(shown);

    NicknameWorkingCopy = prepared.workingCopy;
    NameLetters = prepared.letters;
    NameBytes = prepared.bytes;
}

void TfrmMain::showTradeRecord()
{
    if (!RomStream)
        return;
    if (const auto offset = LocationOffset(LocationTableFor(GameName), m_ui->lstLocation->currentRow()))
        TradeOffset = *offset;
    gettrades();
    m_ui->txtNickname->setText(QString::fromUtf8(DecodeNickname(*RomStream, int64_t(TradeOffset) + NicknameByte)));
    m_ui->StatusBar1->SetPanelText(0, OffsetPrefix + QString::number(TradeOffset, 16).toUpper());
}

TOpenDialog *TfrmMain::openRomDialog()
{
    // Made when Open ROM first runs, then kept, so that it keeps its folder
    // between Opens; start-up does not pay for a dialog that may never show.
    if (!OpenRomDialog1) {
        OpenRomDialog1 = new TOpenDialog(this);
        OpenRomDialog1->setObjectName(QStringLiteral("OpenRomDialog1"));
        OpenRomDialog1->setWindowTitle(QStringLiteral("Open Pok\u00E9mon Red, Blue or Yellow ROM"));
        OpenRomDialog1->SetFilter(QStringLiteral("Gameboy ROMs (*.gb,*.gbc)"),
                                  {QStringLiteral("*.gb"), QStringLiteral("*.gbc")});
        OpenRomDialog1->setViewMode(QFileDialog::Detail);
        OpenRomDialog1->setSizeGripEnabled(true);
        OpenRomDialog1->NoReadOnlyReturn = true;
    }
    return OpenRomDialog1;
}

void TfrmMain::openRom()
{
    if (!openRomDialog()->Execute())
        return;
    const QString path = OpenRomDialog1->FileName();

    // Load into a new image first: when the file cannot be read, the file
    // loaded before stays loaded and usable. A file too large to be a
    // cartridge is not read at all, and is refused like one of no edition.
    auto image = std::make_unique<TMemoryStream>();
    const bool fits = image->LoadFromFile(path, MaximumImageSize);

    RomStream = std::move(image);
    LoadedRomPath = path;
    GameName = fits ? EditionTest(*RomStream) : QString();
    // So is a file too short to hold every trade record of its edition: it
    // cannot be edited safely.
    if (!ImageIsUsable(GameName, RomStream->Size()))
        GameName.clear();

    if (GameName.isEmpty())
        rejectRom();
    else
        acceptRom();
}

void TfrmMain::rejectRom()
{
    QMessageBox::warning(this, QStringLiteral("Warning"),
                         QStringLiteral("Invalid ROM.\nPlease select a Pok\u00E9mon Red, Blue or Yellow ROM."));
    m_ui->StatusBar1->SetPanelText(1, QStringLiteral("Invalid ROM"));
    RomStream.reset();
    m_ui->mnuSave->setEnabled(false);
    m_ui->lstLocation->clear();
    for (QGroupBox *group : {m_ui->GroupBox1, m_ui->GroupBox2, m_ui->GroupBox3})
        group->setEnabled(false);
    m_ui->cmbyourpoke->setCurrentIndex(-1);
    m_ui->cmbtradepoke->setCurrentIndex(-1);
    m_ui->txtNickname->setText(QString());
    m_ui->StatusBar1->SetPanelText(0, QString::fromUtf8(MakerNotice));
    throw EAbort();
}

void TfrmMain::acceptRom()
{
    m_ui->StatusBar1->SetPanelText(1, GameName);
    m_ui->mnuSave->setEnabled(true);
    for (QGroupBox *group : {m_ui->GroupBox1, m_ui->GroupBox2, m_ui->GroupBox3})
        group->setEnabled(true);
    m_ui->lstLocation->clear();
    m_ui->lstLocation->addItems(LocationNames(LocationTableFor(GameName)));
    m_ui->lstLocation->setCurrentRow(0);
    m_ui->lstLocation->Click();
}

void TfrmMain::saveRom()
{
    encodename();
    const int row = m_ui->lstLocation->currentRow();
    WriteTradeRecord(*RomStream, TradeOffset, selectedCode(m_ui->cmbyourpoke), selectedCode(m_ui->cmbtradepoke),
                     NameBytes);
    // The file is written before success is reported; a failure leaves the
    // file as it was and the new bytes in the image for the next Save.
    RomStream->SaveToFile(LoadedRomPath);
    QMessageBox::information(this, QStringLiteral("Information"), QStringLiteral("Trade Data saved successfully!"));
    m_ui->lstLocation->setCurrentRow(row);
    m_ui->lstLocation->Click();
}
