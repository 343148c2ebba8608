#pragma once

#include <QLineEdit>

// A one-line edit box whose maximum length counts characters: a character
// outside the Basic Multilingual Plane (a UTF-16 surrogate pair) counts as
// one, and the box never keeps half of a pair. Typed or pasted text that
// does not fit keeps the part of it that fits; text set by the program is
// cut to its first maxLength characters.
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

private:
    int m_maxLength = 0;
};
