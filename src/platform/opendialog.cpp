#include "opendialog.h"

#include <QAbstractItemView>
#include <QCompleter>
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

QString TOpenDialog::WriteRefusal(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        // Pipes, devices and the like are no ROM files, whatever their mode.
        if (!info.isFile())
            return QStringLiteral("This is not a regular file.");
        // An existing file is rewritten in place when its folder refuses a
        // new file, so only the file itself must be writable.
        if (!info.isWritable())
            return QStringLiteral("This file is read-only.");
        return {};
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("This file does not exist and its folder cannot be written.");
    return {};
}

bool TOpenDialog::Execute()
{
    m_fileName.clear();
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return false;
    const QString chosen = selectedFiles().constFirst();
    if (NoReadOnlyReturn) {
        if (const QString refusal = WriteRefusal(chosen); !refusal.isEmpty()) {
            QMessageBox::warning(parentWidget(), windowTitle(),
                                 QStringLiteral("%1\n%2\nPlease choose another file.")
                                     .arg(QDir::toNativeSeparators(chosen), refusal));
            return false;
        }
    }
    m_fileName = chosen;
    return true;
}

void TOpenDialog::done(int result)
{
    // The name box's list of completions is a window of its own. Left open,
    // it would outlive the dialog, which is kept between Opens, and take the
    // next key or click meant for the main window.
    for (QCompleter *completer : findChildren<QCompleter *>())
        completer->popup()->hide();
    QFileDialog::done(result);
}
