#include "edit.h"

#include <QValidator>

#include <limits>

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

// The box applies a text changed here. Typed or pasted text ends at the
// cursor, so what does not fit is its end; after setText the cursor is at
// the end, so the text keeps its start. A half pair left by the box's own
// unit limit stands just before the cursor, so it goes first.
class CharacterLimit : public QValidator
{
public:
    explicit CharacterLimit(TEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &pos) const override
    {
        cutBeforeCursor(input, pos, m_edit->maxLength());
        return Acceptable;
    }

private:
    const TEdit *m_edit;
};

} // namespace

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
