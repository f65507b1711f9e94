#pragma once
// The settings page of a review window as its panel records see it: each check box, edit and radio
// group is bound by hand to the key of the field it shows.

#include "model/panelcontrols.h"

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QWidget;
class RadioGroup;

class PanelBinding : public PanelControls {
public:
    void Bind(std::string key, QCheckBox *box);
    void Bind(std::string key, QLineEdit *edit);
    void Bind(std::string key, RadioGroup *group);
    // Every bound control, for connecting its change to the page's handler.
    std::vector<QWidget *> Controls() const;
    // Whether a key has a control.
    bool Has(std::string_view key) const;

    bool SetChecked(std::string_view key, bool checked) override;
    std::optional<bool> Checked(std::string_view key) const override;
    bool SetText(std::string_view key, const std::string &text) override;
    std::optional<std::string> Text(std::string_view key) const override;
    bool SetItemIndex(std::string_view key, int index) override;
    std::optional<int> ItemIndex(std::string_view key) const override;
    int ItemCount(std::string_view key) const override;
    std::string ItemText(std::string_view key, int index) const override;

private:
    struct Entry {
        std::string key;
        QCheckBox *box = nullptr;
        QLineEdit *edit = nullptr;
        RadioGroup *group = nullptr;
    };
    // Keys compare ignoring letter case, as the page's hints always did.
    const Entry *Find(std::string_view key) const;
    std::vector<Entry> entries_;
};
