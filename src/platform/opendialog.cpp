#include "opendialog.h"

#include <QFileInfo>
#include <QMessageBox>


TOpenDialog::TOpenDialog(QWidget *parent) : QFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist is accepted; loading it
    // then reports the error.
    setFileMode(QFileDialog::AnyFile);
}

void TOpenDialog::SetFilter(const QString &displayText, const QStringList &patterns)
{
    // The dialog shows a filter's text without its trailing pattern list,
    // so the text keeps its own wording whatever separators it uses.
    setOption(QFileDialog::HideNameFilterDetails, true);
    setNameFilter(QStringLiteral("%1 (%2)").arg(displayText, patterns.join(QLatin1Char(' '))));
}

bool TOpenDialog::PathIsWritable(const QString &path)
{
    // Saving replaces the file through a new file in the same folder, so
    // the folder must be writable too.
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return false;
    return !info.exists() || (info.isFile() && info.isWritable());
}

bool TOpenDialog::Execute()
{
    m_fileName.clear();
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return false;
    const QString chosen = selectedFiles().constFirst();
    if (NoReadOnlyReturn && !PathIsWritable(chosen)) {
        QMessageBox::warning(parentWidget(), windowTitle(),
                             QStringLiteral("%1\nThis file is read-only or lies in a folder that cannot be written.\n"
                                            "Please choose another file.")
                                 .arg(QDir::toNativeSeparators(chosen)));
        return false;
    }
    m_fileName = chosen;
    return true;
}
