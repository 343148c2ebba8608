#pragma once

#include <QFileDialog>

// The file open dialog: a modal run that says whether a file was chosen and
// keeps the chosen path in FileName(). With NoReadOnlyReturn set it refuses
// a path that cannot be written, tells the user why and reports no choice.
class TOpenDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget *parent = nullptr);

    // One filter: shown as displayText, matching the patterns.
    void SetFilter(const QString &displayText, const QStringList &patterns);

    bool NoReadOnlyReturn = false;

    bool Execute();
    QString FileName() const { return m_fileName; }

    // Why a chosen path cannot be written, in a sentence for the user; empty
    // when it can: an existing regular file that is writable, or a new name
    // in a folder that is writable.
    static QString WriteRefusal(const QString &path);

    void done(int result) override;

private:
    QString m_fileName;
};
