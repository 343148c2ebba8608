#pragma once

#include <QLineEdit>

#include <optional>

// A one-line edit box whose maximum length counts characters: a character
// outside the Basic Multilingual Plane (a UTF-16 surrogate pair) counts as
// one, and the box never keeps half of a pair. Typed or pasted text that
// does not fit keeps the part of it that fits, and the undo history stays
// as a QLineEdit keeps it; text set by the program is cut to its first
// maxLength characters.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

public:
    explicit TEdit(QWidget *parent = nullptr);

    // These hide QLineEdit's members of the same name, which count UTF-16
    // units. A shorter maximum cuts the text, as QLineEdit's does.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

protected:
    bool event(QEvent *event) override;

private:
    class CharacterLimit;

    // An edit that did not fit, which the box has taken back: the text and
    // cursor it ends with when it keeps only its fitting part.
    struct Fit
    {
        QString text;
        int cursor = 0;
        bool queued = false; // made outside the box's events
    };

    void fitLater(const QString &text, int cursor);
    void applyFit();

    int m_maxLength = 0;
    int m_eventDepth = 0;
    std::optional<Fit> m_fit;
};
