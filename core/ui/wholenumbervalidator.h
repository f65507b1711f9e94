#pragma once
// An edit for a whole number that a file keeps in a fixed size: what it shows is what is stored.

#include <QValidator>

// Takes no text but a whole number within [bottom, top]: a key or a paste that would make another is
// refused as it is typed, where QIntValidator lets a number of as many digits stand as "intermediate"
// and the number stored would be another. An edit left empty, or at a lone sign, shows `fallback`
// again when the user leaves it. The range holds 0, so that each number typed on the way to one in
// range is in range too.
class WholeNumberValidator final : public QValidator {
public:
    WholeNumberValidator(int bottom, int top, int fallback, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int bottom_, top_, fallback_;
};
