#include "edit.h"

#include <QPointer>
#include <QValidator>

#include <limits>
#include <utility>

namespace {

// Removes the characters of text beyond limit that stand just before pos
// (a surrogate pair is one character, a half pair too), moving pos with
// them.
void cutBeforeCursor(QString &text, int &pos, int limit)
{
    qsizetype excess = text.size() - limit;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --excess;
    }
    int start = pos;
    for (; excess > 0 && start > 0; --excess) {
        --start;
        if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
            --start;
    }
    text.remove(start, pos - start);
    pos = start;
}

} // namespace

// Typed or pasted text ends at the cursor, so what does not fit is its
// end; after setText the cursor is at the end, so the text keeps its start.
// A half pair left by the box's own unit limit stands just before the
// cursor, so it goes first.
//
// A text changed here replaces the box's text and clears its undo history.
// So a user's edit that does not fit is refused instead: the box takes it
// back and keeps its history, and the part that fits follows as an edit
// of its own. setText clears the history before it gets here, so its text
// is cut in place.
class TEdit::CharacterLimit : public QValidator
{
public:
    explicit CharacterLimit(TEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &pos) const override
    {
        if (!m_edit->isUndoAvailable()) {
            cutBeforeCursor(input, pos, m_edit->maxLength());
            return Acceptable;
        }
        QString fitting = input;
        int cursor = pos;
        cutBeforeCursor(fitting, cursor, m_edit->maxLength());
        if (fitting == input)
            return Acceptable;
        m_edit->fitLater(fitting, cursor);
        return Invalid;
    }

private:
    TEdit *m_edit;
};

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new CharacterLimit(this));
    setMaxLength(QLineEdit::maxLength());
}

void TEdit::setMaxLength(int length)
{
    m_maxLength = qBound(0, length, std::numeric_limits<int>::max() / 2);
    // Room for the units of maxLength characters, each at most a pair; the
    // validator keeps the characters to maxLength.
    QLineEdit::setMaxLength(m_maxLength * 2);
    QString kept = text();
    int end = int(kept.size());
    cutBeforeCursor(kept, end, m_maxLength);
    if (kept != text())
        setText(kept);
}

// The fitting part of a refused edit goes in once the edit is over: after
// the outermost event of the box that made it (the box sends itself events
// while it edits), or, for an edit from outside its events such as Paste
// from its context menu, from the event loop.
bool TEdit::event(QEvent *event)
{
    const QPointer<TEdit> alive(this);
    ++m_eventDepth;
    const bool handled = QLineEdit::event(event);
    if (alive && --m_eventDepth == 0 && m_fit && !m_fit->queued)
        applyFit();
    return handled;
}

void TEdit::fitLater(const QString &text, int cursor)
{
    m_fit = Fit{text, cursor, m_eventDepth == 0};
    if (m_fit->queued)
        QMetaObject::invokeMethod(this, &TEdit::applyFit, Qt::QueuedConnection);
}

void TEdit::applyFit()
{
    if (!m_fit)
        return;
    const Fit fit = *std::exchange(m_fit, std::nullopt);
    // Taken back, the edit has left the box's text, selection and cursor as
    // they were before it: the fitting part replaces the selection, or goes
    // in at the cursor, as the edit did.
    const QString now = text();
    const int cursor = cursorPosition();
    const int anchor = !hasSelectedText() ? cursor : cursor == selectionStart() ? selectionEnd() : selectionStart();
    const int start = qMin(anchor, cursor);
    const int end = qMax(anchor, cursor);
    if (start > fit.cursor || QStringView(now).first(start) != QStringView(fit.text).first(start)
        || QStringView(now).sliced(end) != QStringView(fit.text).sliced(fit.cursor))
        return; // the box is not as the edit found it
    // The refused edit may have used up the box's mark that its next edit
    // starts an undo step; moving the cursor away and back sets it again.
    if (!now.isEmpty())
        setCursorPosition(cursor == 0 ? 1 : 0);
    setSelection(anchor, cursor - anchor);
    if (start != end || start != fit.cursor)
        insert(fit.text.sliced(start, fit.cursor - start));
}
