#pragma once
// A page of a review window's settings controls as the panel records see it, without any widget: the
// page binds each control to the key of the field it shows. Check boxes hold a flag, edits a text and
// radio groups a selected position among their item texts. A key with no control of the kind asked
// for is left alone.

#include <optional>
#include <string>
#include <string_view>

class PanelControls {
public:
    virtual ~PanelControls() = default;

    virtual bool SetChecked(std::string_view key, bool checked) = 0;
    virtual std::optional<bool> Checked(std::string_view key) const = 0;

    virtual bool SetText(std::string_view key, const std::string &text) = 0;
    virtual std::optional<std::string> Text(std::string_view key) const = 0;

    // -1 selects nothing.
    virtual bool SetItemIndex(std::string_view key, int index) = 0;
    virtual std::optional<int> ItemIndex(std::string_view key) const = 0;
    virtual int ItemCount(std::string_view key) const = 0;
    virtual std::string ItemText(std::string_view key, int index) const = 0;
};
